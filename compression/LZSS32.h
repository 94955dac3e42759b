// LZSS codec: a ring of 4096 bytes (zero-filled), matches of 3..18 bytes, 256 binary trees with
// the splay rule at 30 levels, one flag byte per eight units and a final group always written.
// Input and output move through caller callbacks in blocks of 32000 bytes. One stream at a time
// per process; not re-entrant. An exception thrown by a callback passes straight out; the next
// LzssResetStream makes the codec usable again.
#pragma once

#include <cstdint>
#include <functional>

namespace salvor {

constexpr int32_t kLzssBlockSize = 32000;

// Fills block (kLzssBlockSize bytes) with up to kLzssBlockSize bytes; returns the count, 0 at the
// end of the input (and on every later call).
using ReadBlockProc = std::function<int32_t(uint8_t* block)>;
// Writes count bytes of block (kLzssBlockSize for a full block, less at the final flush, 0 when
// nothing is pending).
using WriteBlockProc = std::function<void(const uint8_t* block, int32_t count)>;

// Allocates the blocks and the work area unless they are; returns true.
bool LzssStartup();
// Releases them.
void LzssShutdown();
// Prepares the next stream with its callbacks.
void LzssResetStream(ReadBlockProc read, WriteBlockProc write);
// Encodes the whole input, then flushes.
void LzssCompress();
// Decodes the whole input, then flushes. Never fails on any input.
void LzssExpand();

}  // namespace salvor
