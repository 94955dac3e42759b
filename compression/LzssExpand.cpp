// The expander. Output goes into a window that keeps the last 4096 bytes in front of the current
// block, so that a pair's ring position becomes a distance back into the window: ring slot
// (4078 + k) mod 4096 holds output byte k, and the zero history stands for the zero ring.
// Groups that lie wholly inside the input block are decoded without per-byte checks.
#include <cstring>

#include "compression/TLzssCodec.h"

namespace salvor::lzss {

namespace {

inline void Copy8(uint8_t* to, const uint8_t* from) {
  uint64_t v;
  std::memcpy(&v, from, 8);
  std::memcpy(to, &v, 8);
}

inline void Copy16(uint8_t* to, const uint8_t* from) {
  uint8_t v[16];
  std::memcpy(v, from, 16);
  std::memcpy(to, v, 16);
}

// Copies length (3..18) bytes from distance (1..4096) back, byte by byte in effect: a copy may
// overlap the bytes it produces. May write up to 32 bytes past out; returns the new end.
inline uint8_t* CopyMatch(uint8_t* out, uint32_t distance, uint32_t length) {
  const uint8_t* from = out - distance;
  if (distance >= 16) {
    Copy16(out, from);
    Copy16(out + 16, from + 16);
  } else if (distance >= 8) {
    Copy8(out, from);
    Copy8(out + 8, from + 8);
    Copy8(out + 16, from + 16);
  } else {
    for (uint32_t k = 0; k < length; ++k) out[k] = from[k];
  }
  return out + length;
}

}  // namespace

void TLzssCodec::Expand() {
  RequireAllocated();
  uint8_t* const window = work_->window;
  uint8_t* const block = window + kRingSize;
  uint8_t* const block_end = block + kLzssBlockSize;
  uint8_t* out = block;
  // Ring position of window[0]: the ring position of *out is (base + (out - window)) mod 4096.
  uint32_t base = kStartPosition;

  auto distance_to = [&](uint32_t position) {
    const uint32_t r = base + static_cast<uint32_t>(out - window);
    return ((r - position - 1) & kRingMask) + 1;
  };

  for (;;) {
    if (out >= block_end) {
      write_(block, kLzssBlockSize);
      const size_t kept = static_cast<size_t>(out - window) - kLzssBlockSize;
      std::memmove(window, window + kLzssBlockSize, kept);
      out -= kLzssBlockSize;
      base = (base + kLzssBlockSize) & kRingMask;
    }
    if (input_count_ - input_index_ >= static_cast<int32_t>(kUnitBufferSize)) {
      // The whole group is in the block.
      const uint8_t* in = input_.get() + input_index_;
      uint32_t flags = *in++;
      for (uint32_t k = 0; k < kUnitsPerGroup; ++k, flags >>= 1) {
        if (flags & 1) {
          *out++ = *in++;
        } else {
          const uint32_t position = in[0] | ((in[1] & 0xF0u) << 4);
          const uint32_t length = (in[1] & 0x0Fu) + 3;
          in += 2;
          out = CopyMatch(out, distance_to(position), length);
        }
      }
      input_index_ = static_cast<int32_t>(in - input_.get());
      continue;
    }
    // A group that crosses the block's end or the end of the input.
    uint8_t flags, c, d;
    if (!ReadByte(flags)) break;
    bool ended = false;
    for (uint32_t k = 0; k < kUnitsPerGroup; ++k, flags >>= 1) {
      if (!ReadByte(c)) {
        ended = true;
        break;
      }
      if (flags & 1) {
        *out++ = c;
      } else {
        if (!ReadByte(d)) {
          ended = true;
          break;
        }
        const uint32_t position = c | ((d & 0xF0u) << 4);
        out = CopyMatch(out, distance_to(position), (d & 0x0Fu) + 3);
      }
    }
    if (ended) break;
  }
  // A stream may end after a group that filled the block exactly or beyond it.
  if (out >= block_end) {
    write_(block, kLzssBlockSize);
    std::memmove(block, block + kLzssBlockSize, static_cast<size_t>(out - block_end));
    out -= kLzssBlockSize;
  }
  write_(block, static_cast<int32_t>(out - block));
}

}  // namespace salvor::lzss
