// Test-only controls of the process-wide codec behind LZSS32.h. The program never calls them.
#pragma once

#include <cstdint>

namespace salvor::lzss {

// Turns the splay after deep searches on (the default, and the only valid stream format) or off.
void SetSplayEnabled(bool enabled);
// Returns the number of tree insertions whose search visited 30 or more levels since the last
// call, and starts counting again from zero.
uint64_t TakeDeepInsertCount();

}  // namespace salvor::lzss
