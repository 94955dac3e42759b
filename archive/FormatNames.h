// The two formats as the user meets them: "Compatível" (archive versions 102 and 103, chosen by
// what the backup holds) and "Completo" (the full format, versions 104 and 105). Every text of
// the windows and of salvor-cli's human output names a format through here; the version numbers
// appear only in tooltips (FormatVersionTip) and in --json.
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

// "Completo" for a definition's Format "full", "Compatível" for anything else (the key missing
// included).
std::string FormatNameOfDefinition(const std::string& format);

// "Completo" for versions 104 and 105, "Compatível" for the others. Both names in the chosen
// language.
std::string FormatNameOfVersion(int32_t version);

// As FormatNameOfVersion, always in the program's own (Portuguese) words.
std::string FormatSourceNameOfVersion(int32_t version);

// "Formato Compatível, versão 102 do arquivo": the tooltip that tells the version.
std::string FormatVersionTip(int32_t version);

}  // namespace salvor
