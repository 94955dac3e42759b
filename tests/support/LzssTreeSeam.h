// Test seam of the encoder's match finder: turns the splay after deep searches off and counts
// those searches, on the process-wide codec behind LZSS32.h. The program never does either.
#pragma once

#include <cstdint>

#include "compression/LzssTree.h"
#include "compression/TLzssCodec.h"

namespace salvor::lzss {

struct TLzssTreeTestAccess {
  static void SetSplayEnabled(TLzssTree& tree, bool enabled) { tree.splay_enabled_ = enabled; }
  static uint64_t TakeDeepInserts(TLzssTree& tree) {
    const uint64_t count = tree.deep_inserts_;
    tree.deep_inserts_ = 0;
    return count;
  }
};

// Turns the splay after deep searches on (the default, and the only valid stream format) or off.
inline void SetSplayEnabled(bool enabled) {
  TLzssTreeTestAccess::SetSplayEnabled(ProcessCodec().Tree(), enabled);
}

// Returns the number of tree insertions whose search visited 30 or more levels since the last
// call, and starts counting again from zero.
inline uint64_t TakeDeepInsertCount() {
  return TLzssTreeTestAccess::TakeDeepInserts(ProcessCodec().Tree());
}

}  // namespace salvor::lzss
