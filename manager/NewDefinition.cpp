/*
 * Derives a new definition's starting title, label and destination from its file name alone, and
 * gives a new definition the format, keep rule and recovery amount it starts with.
 */
#include "manager/NewDefinition.h"

#include <cctype>

#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

TNewDefinitionFields NewDefinitionFields(const std::string& file_name) {
  TNewDefinitionFields fields;
  // When there is no separator, rfind returns npos, and npos + 1 wraps to 0, so the whole name is
  // used.
  std::string base = file_name.substr(file_name.rfind(kPathSeparator) + 1);
  // dot > 0 keeps a name that starts with its only dot, such as ".ZDF", whole.
  if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  fields.title = base.empty() ? Tr("NewDefinition", "Novo backup") : base;
  // For example, "Contas Casa.zdf" gives the label "CONTASCA": the space is skipped and the label
  // stops at 8 characters.
  for (char c : UpperText(base)) {
    if (fields.label.size() == 8) break;
    if (std::isalnum(static_cast<unsigned char>(c))) fields.label += c;
  }
  if (fields.label.empty()) fields.label = "BACKUP";
  fields.destination = JoinPath(HomeDirectory(), T("Cópias"));
  return fields;
}

void SetNewDefinitionDefaults(TMyBackup& definition) {
  definition.Format = "full";
  definition.Keep = TKeepRule{};
  definition.Keep.last = 5;
  definition.Recovery = 5;
}

}  // namespace salvor
