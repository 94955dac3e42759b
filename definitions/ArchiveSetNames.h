// The names that a definition's own backup gives files in its destination directory: the
// archive (LABEL.ZPV), its check and recovery files and manifest (LABEL.ZPC, LABEL.ZPR,
// LABEL.ZPM), its volumes (LABEL.002 ... LABEL.999), the temporaries of a run
// (LABEL.~HEX.TMP), those of a commit (LABEL.~COMMIT.TMP, LABEL.~OLDn.TMP) and the earlier
// backups kept under dated names (LABEL-YYYYMMDD-HHMMSS.ZPV, .002 ..., .ZPC, .ZPR, .ZPM). A
// backup whose destination lies inside one of its sections never takes these into its own list.
#pragma once

#include <string>

namespace salvor {

// True when file_name (without directory) is one of those names of label.
bool IsArchiveSetName(const std::string& file_name, const std::string& label);

}  // namespace salvor
