// The files of a backup whose destinations already hold a file newer than the archived copy, found
// before a restore writes anything so that the user is asked once about all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/TMyBackup.h"
#include "archive/EntrySelection.h"

namespace salvor {

struct TNewerFiles {
  // newer[i][j]: file j of section i has a newer file at its destination.
  std::vector<std::vector<bool>> newer;
  int32_t count = 0;
  std::vector<std::string> examples;  // the first ten destinations, in catalogue order

  bool IsNewer(int32_t section, int32_t file) const {
    return section < static_cast<int32_t>(newer.size()) &&
           file < static_cast<int32_t>(newer[section].size()) && newer[section][file];
  }
};

// Compares every file's recorded time with the last-write time of the regular file at its
// destination (section paths as they are now): as UTC seconds when utc_recorded (the archive
// records each file's UTC time), else as packed local DOS date-times, where a file in the same
// 2-second slot whose size differs from the recorded Size is newer too. A destination that is
// missing, not a regular file or cannot be examined is not newer. Only the files that picks
// chooses are looked at. Never throws for a file.
TNewerFiles FindNewerFiles(const TMyBackup& catalogue, bool utc_recorded,
                           const TEntryPicks& picks = {});

}  // namespace salvor
