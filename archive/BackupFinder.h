// Finding files in backups: which entries of a backup's catalogue a mask chooses, with where
// they come from. Used by `salvor-cli find` and the main window's "Procurar ficheiro...".
// Texts are UTF-8; no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/TFileItem.h"

namespace salvor {

// One file found in a backup.
struct TFoundFile {
  std::string volume;   // the backup's first volume, as given
  double date = 0;      // the backup's date (the definition's Date it was made from)
  std::string title;    // the backup's title
  std::string section;  // the path of the file's section
  int32_t section_index = 0;  // 0-based
  int32_t file_index = 0;     // 0-based, within the section
  TFileItem item;
  int64_t completed = 0;  // when the backup completed, seconds since 1970 (0: not known)
};

// How a search compares the mask with the names: case ignored (as MaskChoosesFile does), or
// accents ignored as well (FoldForSearch).
enum class TFindMatch { IgnoreCase, IgnoreAccents };

// Reads the catalogue of a first volume and appends every file that the mask chooses
// (MaskChoosesFile) to found, in catalogue order. Returns false, appending nothing, when the file
// is not a backup; throws the file system's or the data's error when it cannot be read.
bool FindInBackup(const std::string& first_volume, const std::string& mask,
                  std::vector<TFoundFile>& found, TFindMatch match = TFindMatch::IgnoreCase);

}  // namespace salvor
