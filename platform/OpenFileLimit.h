// The number of files the process may hold open at once, as the system sets it for the process.
#pragma once

#include <cstdint>

namespace salvor {

// The soft limit on open descriptors (RLIMIT_NOFILE): what `ulimit -n` shows. An unlimited or
// unreadable limit counts as 1,048,576 descriptors.
int64_t SoftOpenFileLimit();

}  // namespace salvor
