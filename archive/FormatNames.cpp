/*
 * Gives the display names of the two archive formats, full and compatible, translated in the
 * FormatNames context, for a definition's format text or for an archive version, and a tip that
 * names both the format and the version.
 */
#include "archive/FormatNames.h"

#include "archive/ArchiveFormat.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// TrNoop only marks these source texts for translation; Tr translates them when the names are
// asked for.
const char* const kFullName = TrNoop("FormatNames", "Completo");
const char* const kCompatibleName = TrNoop("FormatNames", "Compatível");

}  // namespace

std::string FormatNameOfDefinition(const std::string& format) {
  // Any format text other than "full" gets the compatible name.
  return Tr("FormatNames", format == "full" ? kFullName : kCompatibleName);
}

std::string FormatNameOfVersion(int32_t version) {
  return Tr("FormatNames", FormatSourceNameOfVersion(version).c_str());
}

std::string FormatSourceNameOfVersion(int32_t version) {
  // Returns the untranslated source text, which FormatNameOfVersion then translates.
  return IsFullVersion(version) ? kFullName : kCompatibleName;
}

std::string FormatVersionTip(int32_t version) {
  return Fill(Tr("FormatNames", "Formato %1, versão %2 do arquivo"), FormatNameOfVersion(version),
              version);
}

}  // namespace salvor
