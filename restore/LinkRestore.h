// The links of a restore run of a full-format archive, made only once every file of the run has
// been written (so that no file of the run is ever written through one of them), and what the
// run's summary says of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor {

struct TPendingLink {
  int32_t section = 0;  // 0-based
  std::string dir;      // the section's directory, where the link goes
  std::string name;
  bool symbolic = true;
  std::string target;   // a symbolic link's target, as stored
  int64_t utc_time = 0;  // a symbolic link's own last write
  // A hard link: the restored file it is another name of, and the entry that file was written
  // from (its DataPos, the reference the link entry holds; source_file its index in its section).
  int32_t source_section = -1;
  int32_t source_file = -1;
  std::string source_dir;
  std::string source_name;
  int64_t source_entry = -1;
};

// True when the symbolic link target, placed in the directory dir, leads (by its text alone,
// "." and ".." taken as they read) to no place at or below any of tree's directories.
bool LinkPointsOutside(const std::string& dir, const std::string& target,
                       const std::vector<std::string>& tree);

// The summary's line for count links that point outside the restored tree ("" for none).
std::string OutsideLinksText(int64_t count);

}  // namespace salvor
