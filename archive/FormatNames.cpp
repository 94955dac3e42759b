#include "archive/FormatNames.h"

#include "archive/ArchiveFormat.h"
#include "platform/Utf8.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string FormatNameOfDefinition(const std::string& format) {
  return format == "full" ? T("Completo") : T("Compatível");
}

std::string FormatNameOfVersion(int32_t version) {
  return IsFullVersion(version) ? T("Completo") : T("Compatível");
}

std::string FormatVersionTip(int32_t version) {
  return T("Formato ") + FormatNameOfVersion(version) + T(", versão ") + IntToText(version) +
         T(" do arquivo");
}

}  // namespace salvor
