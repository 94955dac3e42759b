/*
 * Turns an exception into the sentence shown to the user above its own text. ExplainError chooses
 * by exception type. For a file error, ExplainFileError first asks ExplainOsError about the errno,
 * because several errno values share one program code, and only then falls back on the code. For
 * "access denied", RefusedForReading probes the file to say whether reading or writing was
 * refused. ErrorMessage joins the explanation, what() and the file name with newlines; every
 * sentence goes through Tr under the "ErrorExplanation" context, so a catalogue can replace it.
 */
#include "platform/ErrorExplanation.h"

#include <unistd.h>

#include <cerrno>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// A file that exists and cannot be read was refused for reading; anything else for writing.
bool RefusedForReading(const std::string& name) {
  std::string os_name;
  try {
    // A name that ToOsName rejects cannot be probed, so the refusal is taken as one for writing.
    os_name = ToOsName(name);
  } catch (const TFileError&) {
    return false;
  }
  // Both tests must hold: a destination not yet created, or an existing file that can still be
  // read, counts as refused for writing. PathExists uses lstat, so a dangling link also exists
  // here.
  return PathExists(name) && ::access(os_name.c_str(), R_OK) != 0;
}

// Failures whose code is shared with others (EROFS is "File access denied", EDQUOT "Disk full",
// ENAMETOOLONG "Invalid filename") or is a bare number (EIO "I/O error 1117"): the errno says
// what really happened. "" for the others, which the code explains.
std::string ExplainOsError(int os_error) {
  switch (os_error) {
    case EIO:
      return Tr("ErrorExplanation", "Erro de leitura ou escrita no disco.");
    case EROFS:
      return Tr("ErrorExplanation", "O disco só permite leitura.");
    case EDQUOT:
      return Tr("ErrorExplanation", "A quota de disco do utilizador esgotou-se.");
    case ENAMETOOLONG:
      return Tr("ErrorExplanation", "O nome ou o caminho é demasiado longo.");
    default:
      return std::string();
  }
}

std::string ExplainFileError(const TFileError& error) {
  // The errno wins over the code: EROFS carries kErrAccessDenied but gets the read-only-disk
  // sentence, not a permission one. OsError() 0, and any errno not listed, gives "" and falls
  // through to the code.
  if (std::string text = ExplainOsError(error.OsError()); !text.empty()) return text;
  switch (error.Code()) {
    case kErrFileNotFound:
      return Tr("ErrorExplanation", "O ficheiro ou a pasta não existe.");
    case kErrInvalidFilename:
      return Tr("ErrorExplanation",
                "O nome do ficheiro não é válido (demasiado longo, ou com caracteres que não "
                "servem).");
    case kErrTooManyOpenFiles:
      return Tr("ErrorExplanation", "Há demasiados ficheiros abertos.");
    case kErrAccessDenied: {
      const std::string& name = error.FileName();
      // Without a file name there is nothing to put into %1, so a sentence without a name is used.
      if (name.empty()) return Tr("ErrorExplanation", "Sem permissão para usar o ficheiro.");
      // Fill puts the name into the %1 of whichever template Tr returned.
      return Fill(RefusedForReading(name)
                      ? Tr("ErrorExplanation", "Sem permissão para ler %1.")
                      : Tr("ErrorExplanation", "Sem permissão para escrever em %1."),
                  name);
    }
    case kErrReadBeyondEnd:
      return Tr("ErrorExplanation", "O arquivo está incompleto ou danificado.");
    case kErrDiskFull:
      return Tr("ErrorExplanation", "Disco cheio.");
    default:
      // Any other code, such as 1006 or the network code 59, gets this general sentence.
      return Tr("ErrorExplanation", "Erro do disco ao ler ou escrever o ficheiro.");
  }
}

}  // namespace

std::string ExplainError(const std::exception& error) {
  if (const auto* file_error = dynamic_cast<const TFileError*>(&error)) {
    return ExplainFileError(*file_error);
  }
  // TIniWriteError is not a TFileError, so it needs its own test.
  if (dynamic_cast<const TIniWriteError*>(&error)) {
    return Tr("ErrorExplanation", "Não foi possível guardar o ficheiro.");
  }
  // TRefusedError, TConvertError and exceptions from outside the program give "", so only their
  // own text is shown.
  return std::string();
}

std::string ErrorMessage(const std::exception& error) {
  const std::string explanation = ExplainError(error);
  // Example: TFileError(kErrDiskFull, "/copias/A.ZPV") gives "Disco cheio.\nDisk full", and the
  // file name is added below.
  std::string text = explanation.empty() ? error.what() : explanation + "\n" + error.what();
  // Only a TFileError gets its name appended; a TIniWriteError already names the file in its
  // what().
  if (const auto* file_error = dynamic_cast<const TFileError*>(&error);
      file_error && !file_error->FileName().empty()) {
    text += "\n" + file_error->FileName();
  }
  return text;
}

}  // namespace salvor
