// What the history commands share: a definition's versions and the rule's plan for them.
#pragma once

#include <cstdint>
#include <string>

#include "history/Prune.h"

namespace salvor {
class TMyBackup;
}

namespace salvor::cli {

// Loads the definition file and plans the keep rule over the sets in its destination; throws
// for a missing file and refuses a diskette definition (it keeps one set).
TPrunePlan PlanOfDefinition(const std::string& definition_file, TMyBackup& definition);

// A completion time as local "YYYY-MM-DD" between "HH:MM:SS".
std::string CompletedText(int64_t seconds, char between);

}  // namespace salvor::cli
