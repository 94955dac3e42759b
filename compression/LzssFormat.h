// Constants of the LZSS stream and of its coder: shared by the encoder, the decoder, the tests and
// docs/lzss-stream.md. Changing any of them changes the bytes of every stream.
#pragma once

#include <cstdint>

namespace salvor::lzss {

constexpr uint32_t kRingSize = 4096;           // ring positions 0..4095
constexpr uint32_t kRingMask = kRingSize - 1;  // ring arithmetic is modulo 4096
constexpr uint32_t kMaxMatch = 18;             // longest copy, and bytes compared per node
constexpr uint32_t kThreshold = 2;             // matches this long or shorter go as literals
constexpr uint32_t kStartPosition = kRingSize - kMaxMatch;  // 4078: ring slot of data byte 0
constexpr uint32_t kNil = kRingSize;                        // an absent link
constexpr uint32_t kRootBase = kRingSize + 1;     // root of the tree of byte c is kRootBase + c
constexpr uint32_t kNodeCount = kRootBase + 256;  // nodes, the NIL slot and the roots
constexpr uint32_t kSplayDepth = 30;              // a search this deep splays the new node up
constexpr uint32_t kMirrorBytes = kMaxMatch - 1;  // ring[4096..4112] repeats ring[0..16]
constexpr uint32_t kUnitsPerGroup = 8;            // units described by one flag byte
constexpr uint32_t kUnitBufferSize = 1 + 2 * kUnitsPerGroup;  // flag byte and 16 code bytes

}  // namespace salvor::lzss
