// Applying a keep rule to the backups in a destination: which sets it keeps, which it deletes,
// which it leaves alone because they are not whole archives of the definition.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "definitions/TKeepRule.h"
#include "history/ArchiveVersions.h"

namespace salvor {

struct TPrunePlan {
  std::vector<TArchiveVersion> versions;  // newest first, as ListVersions gives them
  std::vector<uint32_t> kept_by;          // per version: the rules that keep it; 0 for the rest
  std::vector<size_t> doomed;             // indexes of the whole sets that no rule names
  std::vector<std::string> warnings;      // one line for each set that is left alone
  std::string dir, label;                 // where the sets lie, and whose they are
  // Set by CheckNewest: whether the set kept as newest was read back, and when it did not read
  // back as its check file says, the message that says so (and doomed is then empty).
  bool newest_checked = false;
  std::string newest_damage;
};

// The plan for label in dir. Only whole sets of the definition enter the rule; the newest
// (LABEL.ZPV) is always kept, and without a whole newest set nothing is deleted.
TPrunePlan PlanPrune(const std::string& dir, const std::string& label, const TKeepRule& rule,
                     const TCalendar& calendar = {});

// Reads the set that the plan keeps as newest back against its check file (SetCheck.h) before
// any other set is deleted on its strength; read_back: the first volume of a set that the caller
// has just read back so (a run's new set), which is not read again. A damaged newest empties
// doomed and sets newest_damage. Nothing is read when nothing is doomed.
void CheckNewest(TPrunePlan& plan, const std::string& read_back = {});

// Deletes the doomed sets once CheckNewest found the newest sound (otherwise nothing). Each set
// is first taken out of the way whole: its files are renamed to temporary names of the label
// (LABEL.~N.TMP), the first volume first (the set stops being an archive at once), then its
// other volumes from the last, then its companion files (check, recovery, manifest); a rename
// that fails puts the others back, so that the set stays whole. Only then are the renamed files
// deleted; one that cannot be is left under its temporary name, which the next run removes.
// Every set is thus whole or gone after any failure. deleted is told of each set deleted whole.
// Returns one warning line for each failure, naming the file and the error.
std::vector<std::string> CarryOutPrune(
    const TPrunePlan& plan, const std::function<void(const TArchiveVersion&)>& deleted = {});

// The warning line for a set that is not a whole archive of the definition.
std::string LeftAloneText(const TArchiveVersion& version);

}  // namespace salvor
