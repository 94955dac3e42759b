// What the history commands share: a definition's versions and the rule's plan for them.
#pragma once

#include <cstdint>
#include <string>

#include "history/DefinitionHistory.h"

namespace salvor::cli {

// A completion time as local "YYYY-MM-DD" between "HH:MM:SS".
std::string CompletedText(int64_t seconds, char between);

}  // namespace salvor::cli
