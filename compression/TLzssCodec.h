// The codec's state for one run: the input and output blocks, the work area and the stream
// currently running. The free functions of LZSS32.h drive one process-wide instance; tests may
// make their own. Not thread-safe; one stream at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "compression/LZSS32.h"
#include "compression/LzssFormat.h"
#include "compression/LzssTree.h"

namespace salvor::lzss {

// Bytes one group can produce when expanded: eight pairs of the longest length.
constexpr uint32_t kGroupOutput = kUnitsPerGroup * kMaxMatch;

// The expander writes into a window: kRingSize bytes of history, then the output block, then
// room for one group beyond the block's end and for 8-byte copies.
constexpr uint32_t kWindowBytes = kRingSize + kLzssBlockSize + kGroupOutput + 64;

// One fixed allocation, used by the encoder as ring and trees and by the expander as window.
union TLzssWorkArea {
  struct {
    alignas(64) uint8_t ring[kRingBytes];
    TLzssLinks links;
  } encoder;
  alignas(64) uint8_t window[kWindowBytes];
};
static_assert(sizeof(TLzssWorkArea) <= 65536, "the work area must stay within 64 KB");

class TLzssCodec {
 public:
  TLzssCodec() = default;
  TLzssCodec(const TLzssCodec&) = delete;
  TLzssCodec& operator=(const TLzssCodec&) = delete;

  // Allocates both blocks and the work area unless they are; returns true. On an allocation
  // failure nothing stays allocated and std::bad_alloc passes on.
  bool Startup();
  void Shutdown();
  bool Allocated() const { return work_ != nullptr; }

  // Prepares the next stream: installs the callbacks and clears the counters, the unit buffer
  // and the whole work area (the zero ring is part of the stream format). Requires Startup().
  void ResetStream(ReadBlockProc read, WriteBlockProc write);
  // Encodes / decodes the whole input, then flushes. Exceptions of the callbacks pass out; the
  // state is then unusable until the next ResetStream.
  void Compress();
  void Expand();

  // The encoder's match finder.
  TLzssTree& Tree() { return tree_; }

 private:
  // Refills the input block; false at the end of the input.
  bool Refill();
  bool ReadByte(uint8_t& byte) {
    if (input_index_ >= input_count_ && !Refill()) return false;
    byte = input_[input_index_++];
    return true;
  }
  void WriteByte(uint8_t byte) {
    output_[output_count_++] = byte;
    if (output_count_ == kLzssBlockSize) {
      output_count_ = 0;
      write_(output_.get(), kLzssBlockSize);
    }
  }
  // Writes the unit buffer's used bytes to the output block.
  void WriteUnits();
  void RequireAllocated() const;

  std::unique_ptr<uint8_t[]> input_;
  std::unique_ptr<uint8_t[]> output_;
  std::unique_ptr<TLzssWorkArea> work_;
  ReadBlockProc read_;
  WriteBlockProc write_;
  int32_t input_index_ = kLzssBlockSize;
  int32_t input_count_ = kLzssBlockSize;
  int32_t output_count_ = 0;
  int32_t last_match_length_ = 0;
  TLzssTree tree_;
  // The pending group: flag byte, then up to 16 code bytes; next free byte (1..17); mask bit.
  uint8_t units_[kUnitBufferSize + 1] = {};  // one spare byte for the branch-free unit writes
  uint32_t unit_next_ = 1;
  uint32_t unit_mask_ = 1;
};

// The one codec of the process, behind the free functions of LZSS32.h.
TLzssCodec& ProcessCodec();

}  // namespace salvor::lzss
