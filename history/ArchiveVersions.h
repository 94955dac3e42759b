// The backups of one definition that lie in its destination: the newest (LABEL.ZPV) and the
// earlier ones under dated names. Whose a set is, which files it has and when it completed come
// from its manifest (archive/SetManifest.h); a set made before manifests is known by its dated
// name and its header, as described in docs/archive-format.md ("Set manifest"). A set that is
// not a whole archive of the definition (garbage under a dated name, a volume missing, another
// definition's label in the header, a manifest that does not read) is listed as incomplete, with
// the reason, and is never pruned. A set whose manifest names another definition is not listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/RetentionRule.h"

namespace salvor {

// Who asks for the sets: the definition's whole label and its Id ("" when it has none, or when
// the caller does not know the definition: then every manifest of that label is taken).
struct TSetOwner {
  std::string label;
  std::string definition_id;
};

struct TArchiveVersion {
  std::string base;          // directory and base name: dir/LABEL or dir/LABEL-YYYYMMDD-HHMMSS
  std::string first_volume;  // base + ".ZPV"
  // The files of the set that exist, the first volume first: with a manifest, exactly those it
  // names; without one, the archive's own (its volumes by number, .ZPC, .ZPR, .ZPM).
  std::vector<std::string> files;
  bool newest = false;  // the described name, LABEL.ZPV
  // Seconds since 1970 (UTC): the manifest's completion time; for a set without one, the dated
  // name's time, or LABEL.ZPV's last write.
  int64_t completed = 0;
  bool manifest = false;  // completed, files and ownership come from a manifest that reads
  std::string set_id;     // the manifest's set id ("" without one)
  bool whole = false;     // this definition's, a catalogue that reads, every volume there
  std::string problem;    // why it is not whole (chosen language), "" when whole
  int32_t file_count = 0;
  // An encrypted set whose key is not open: judged by its clear header and manifest, its files
  // not counted (file_count 0).
  bool sealed_unread = false;
  int64_t bytes = 0;  // of every file of the set on disk
};

// The versions of owner in dir, newest first by completion time (among equal times LABEL.ZPV
// first, then dated names from the latest). A dated volume whose first volume is missing is listed as an incomplete version of its
// own. A directory that does not exist gives an empty list.
std::vector<TArchiveVersion> ListVersions(const std::string& dir, const TSetOwner& owner,
                                          const TCalendar& calendar = {});
inline std::vector<TArchiveVersion> ListVersions(const std::string& dir, const std::string& label,
                                                 const TCalendar& calendar = {}) {
  return ListVersions(dir, TSetOwner{label, std::string()}, calendar);
}

// The set named base_name (no directory) in dir as owner sees it.
struct TSetLook {
  bool present = false;  // a first volume or a numbered volume of that base is there
  bool foreign = false;  // its manifest names another definition (or another label)
  TArchiveVersion version;
};
TSetLook LookAtSet(const std::string& dir, const std::string& base_name, const TSetOwner& owner,
                   const TCalendar& calendar = {});

// True when some file of dir has base_name before its last dot (any extension).
bool BaseNameTaken(const std::string& dir, const std::string& base_name);

}  // namespace salvor
