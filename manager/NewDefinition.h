// The fields that a new definition starts with when the user only gave its file name: the title
// and label taken from the name, the destination "Cópias" in the user's home. Texts are UTF-8;
// no Qt.
#pragma once

#include <string>

namespace salvor {

struct TNewDefinitionFields {
  std::string title;
  std::string label;        // at most 8 letters and digits, upper case; "BACKUP" when none
  std::string destination;  // the home directory + "/Cópias"
};

TNewDefinitionFields NewDefinitionFields(const std::string& file_name);

class TMyBackup;

// What a definition made in the editor starts with beyond the model's defaults: the complete
// format (links kept as links, every permission), a modest keep rule (the last 5 backups) and 5%
// recovery data. A definition file read without these keys keeps the model's own defaults (the
// compatible format, one archive, no recovery data): only new definitions get these.
void SetNewDefinitionDefaults(TMyBackup& definition);

}  // namespace salvor
