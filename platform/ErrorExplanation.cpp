// Portuguese explanations of file-system errors.
#include "platform/ErrorExplanation.h"

#include "platform/Cp1252.h"

namespace salvor {

std::string ExplainError(const TFileError& error) {
  switch (error.Code()) {
    case kErrFileNotFound:
      return T("O ficheiro ou a pasta não existe.");
    case kErrInvalidFilename:
      return T("O nome do ficheiro não é válido neste sistema.");
    case kErrTooManyOpenFiles:
      return T("Há demasiados ficheiros abertos.");
    case kErrAccessDenied:
      return T("Não há permissão para aceder ao ficheiro.");
    case kErrReadBeyondEnd:
      return T("O arquivo está incompleto ou danificado.");
    case kErrDiskFull:
      return T("O disco está cheio.");
    default:
      return T("Erro do sistema de ficheiros.");
  }
}

std::string ErrorMessage(const std::exception& error) {
  const auto* file_error = dynamic_cast<const TFileError*>(&error);
  if (!file_error) return error.what();
  std::string text = ExplainError(*file_error) + "\n" + error.what();
  if (!file_error->FileName().empty()) text += "\n" + file_error->FileName();
  return text;
}

}  // namespace salvor
