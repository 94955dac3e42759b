// The names of a definition's earlier backups: LABEL-YYYYMMDD-HHMMSS.ZPV, its volumes
// LABEL-YYYYMMDD-HHMMSS.002 ..., the local time at which that backup completed. The newest backup
// keeps the described names (LABEL.ZPV, LABEL.002 ...).
#pragma once

#include <optional>
#include <string>

#include "history/RetentionRule.h"

namespace salvor {

// "LABEL-YYYYMMDD-HHMMSS" for a backup completed at the local time t.
std::string DatedBase(const std::string& label, const TCivilTime& t);

// The time in a dated base of label ("LABEL-YYYYMMDD-HHMMSS", no extension), or nothing when
// base is not one (another label, a date that no calendar has).
std::optional<TCivilTime> DatedBaseTime(const std::string& base, const std::string& label);

// True when file_name (without directory) is a dated first volume, volume, check, recovery or
// manifest file of label.
bool IsDatedSetName(const std::string& file_name, const std::string& label);

// A file name's base and extension at its last ".": "A-1.002" gives "A-1" and "002".
std::string BaseOf(const std::string& file_name);
std::string ExtensionOf(const std::string& file_name);

}  // namespace salvor
