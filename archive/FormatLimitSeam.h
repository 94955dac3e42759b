// Test seam of the archive version choice: the longest stream that a backup may reach and still
// be written as version 102. The program never changes it (2,147,483,647, the largest stream that
// version 102 can hold); tests lower it so that a small backup crosses it.
#pragma once

#include <cstdint>

namespace salvor {

// The process-wide limit; tests restore it with Max102StreamLength() = kMax102StreamLength.
int64_t& Max102StreamLength();

constexpr int64_t kMax102StreamLength = 2147483647;

}  // namespace salvor
