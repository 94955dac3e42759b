// What a definition's backups take in its destination, and what its keep rule and recovery data
// would take: the figures the definition editor shows. The sets are read as ListVersions reads
// them (headers and catalogues, never the stored data).
#pragma once

#include <cstdint>
#include <string>

#include "definitions/TKeepRule.h"
#include "history/RetentionRule.h"

namespace salvor {

struct TKeptSpace {
  int32_t sets = 0;            // whole sets of the definition in the destination
  int64_t bytes = 0;           // every file of those sets (check and recovery files included)
  int64_t newest_bytes = 0;    // every file of the newest whole set; 0 when there is none
  int64_t newest_archive = 0;  // the volumes alone of the newest whole set; 0 when there is none
};

// The whole sets of label in dir. Sets that are not whole archives of the definition are left
// out; an empty dir or label, or a directory that does not exist, gives nothing. Throws
// TSalvorError when the directory cannot be listed.
TKeptSpace KeptSpaceOf(const std::string& dir, const std::string& label,
                       const TCalendar& calendar = {});

// The most sets the rule can keep at once: every rule in use names the newest set, so it is the
// newest plus, for each rule, its count less one; 1 for a rule that keeps nothing extra.
int64_t MostKeptSets(const TKeepRule& rule);

// set_bytes times the most sets the rule keeps (the largest int64_t when that overflows).
int64_t RuleEstimate(int64_t set_bytes, const TKeepRule& rule);

// What recovery data of percent (0 to 100) costs over an archive of archive_bytes, rounded up.
int64_t RecoveryCost(int64_t archive_bytes, int32_t percent);

// A size as the windows show it: "0 kB" to "999 kB" (kilobytes of 1000 bytes, rounded up) up to
// 999 kB, "12.3 MB" below a gigabyte, "1.5 GB" from there (one decimal, rounded).
std::string SpaceText(int64_t bytes);

}  // namespace salvor
