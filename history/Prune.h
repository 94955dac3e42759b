// Applying a keep rule to the backups in a destination: which sets it keeps, which it deletes,
// which it leaves alone because they are not whole archives of the definition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/TKeepRule.h"
#include "history/ArchiveVersions.h"

namespace salvor {

struct TPrunePlan {
  std::vector<TArchiveVersion> versions;  // by completion time, as ListVersions gives them
  std::vector<uint32_t> kept_by;          // per version: the rules that keep it; 0 for the rest
  std::vector<size_t> doomed;             // indexes of the whole sets that no rule names
  std::vector<std::string> warnings;      // one line for each set that is left alone
};

// The plan for owner's sets in dir. Only whole sets of the definition enter the rule; the
// newest (LABEL.ZPV) is always kept, and nothing is deleted without a whole newest set, nor when
// a whole set completed after it (the clock was set back since): then a warning says so.
TPrunePlan PlanPrune(const std::string& dir, const TSetOwner& owner, const TKeepRule& rule,
                     const TCalendar& calendar = {});
inline TPrunePlan PlanPrune(const std::string& dir, const std::string& label,
                            const TKeepRule& rule, const TCalendar& calendar = {}) {
  return PlanPrune(dir, TSetOwner{label, std::string()}, rule, calendar);
}

// Deletes the doomed sets, each first volume first (a set stops being an archive at once, and
// every set still there is whole), then its other files. Returns one warning line for each
// file that could not be deleted.
std::vector<std::string> CarryOutPrune(const TPrunePlan& plan);

// The warning line for a newest set recorded before a whole set it keeps (a clock set back).
std::string LaterThanNewestText(const TArchiveVersion& newest, const TArchiveVersion& later,
                                const TCalendar& calendar);

// The warning line for a set that is not a whole archive of the definition.
std::string LeftAloneText(const TArchiveVersion& version);

}  // namespace salvor
