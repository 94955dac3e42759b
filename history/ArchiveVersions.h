// The backups of one definition that lie in its destination: the newest (LABEL.ZPV) and the
// earlier ones under dated names, each read from its header and catalogue only. A set that is not
// a whole archive of the definition (garbage under a dated name, a volume missing, another
// definition's label in the header) is listed as incomplete, with the reason, and is never
// pruned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/RetentionRule.h"

namespace salvor {

struct TArchiveVersion {
  std::string base;          // directory and base name: dir/LABEL or dir/LABEL-YYYYMMDD-HHMMSS
  std::string first_volume;  // base + ".ZPV"
  // Every file of the set that exists, the first volume first: its volumes, then any companion
  // file of the same base name that a later format adds.
  std::vector<std::string> files;
  bool newest = false;   // the described name, LABEL.ZPV
  int64_t completed = 0;  // seconds since 1970: the dated name's time; LABEL.ZPV's last write
  bool whole = false;    // this definition's label, a catalogue that reads, every volume there
  std::string problem;   // why it is not whole (Portuguese), "" when whole
  int32_t file_count = 0;
  int64_t bytes = 0;  // of every file of the set on disk
};

// The versions of label in dir, newest first (LABEL.ZPV before every dated set, dated sets by
// time). A dated volume whose first volume is missing is listed as an incomplete version of its
// own. A directory that does not exist gives an empty list.
std::vector<TArchiveVersion> ListVersions(const std::string& dir, const std::string& label,
                                          const TCalendar& calendar = {});

// The files of the set named base_name (no directory) that exist in dir: the first volume, the
// volumes by number, then the companion files of that base name.
std::vector<std::string> SetFilesOf(const std::string& dir, const std::string& base_name);

// Reads one set's header and catalogue: fills whole, problem, file_count and bytes.
void InspectVersion(TArchiveVersion& version, const std::string& label);

}  // namespace salvor
