// A definition's kept backups as the windows and the commands show and search them: the plan of
// its keep rule over its destination, the completion time of any first volume, the whole versions
// to search, and their texts (date, the rules that keep them). Texts are UTF-8; no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/Prune.h"
#include "archive/BackupFinder.h"

namespace salvor {

class TMyBackup;

// Loads the definition file and plans its keep rule over the sets in its destination; throws
// for a missing file and refuses a diskette definition (it keeps one set).
TPrunePlan PlanOfDefinition(const std::string& definition_file, TMyBackup& definition,
                            const TCalendar& calendar = {});

// A backup to search: its first volume and the time it completed (0 when unknown).
struct TSearchTarget {
  std::string volume;
  int64_t completed = 0;
};

// When the backup of a first volume completed: its manifest's time; for a set without one, the
// time in a dated name (LABEL-YYYYMMDD-HHMMSS.ZPV), otherwise the file's last write (the commit
// sets it to the completion time); 0 for a file that is not there.
int64_t CompletionTimeOf(const std::string& first_volume, const TCalendar& calendar = {});

// The whole versions among versions, in their order (newest first as ListVersions gives them).
std::vector<TSearchTarget> WholeVersions(const std::vector<TArchiveVersion>& versions);

// Each first volume, in the order given, followed by the other whole versions that its label
// keeps beside it (newest first); a volume already listed is not listed again.
std::vector<TSearchTarget> WithKeptVersions(const std::vector<std::string>& first_volumes,
                                            const TCalendar& calendar = {});

// FindInBackup over one target, each match carrying the target's completion time.
bool FindInVersion(const TSearchTarget& target, const std::string& mask,
                   std::vector<TFoundFile>& found, TFindMatch match = TFindMatch::IgnoreCase);

// A completion time as the windows show dates: "Seg, 07/Dez/2026, 14:05:09" (local time).
std::string CompletedDateText(int64_t seconds, const TCalendar& calendar = {});

// The rules that keep a set, in the chosen language, joined with ", ": "mais recente", "últimas",
// "diária", "semanal", "mensal"; "fora da regra" for none.
std::string KeptByWords(uint32_t kept_by);

}  // namespace salvor
