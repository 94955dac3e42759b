// Runs the LZSS codec over a byte string in memory for the codec's fuzz targets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "compression/LZSS32.h"

namespace salvor::fuzz {

// Feeds input to the codec in reads of at most read_chunk bytes and returns what it wrote.
inline std::string RunCodec(const std::string& input, int32_t read_chunk, bool compress) {
  static const bool started = LzssStartup();
  (void)started;
  std::string output;
  size_t next = 0;
  LzssResetStream(
      [&](uint8_t* block) {
        const size_t n = std::min<size_t>(static_cast<size_t>(read_chunk), input.size() - next);
        std::memcpy(block, input.data() + next, n);
        next += n;
        return static_cast<int32_t>(n);
      },
      [&](const uint8_t* block, int32_t count) {
        output.append(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
      });
  if (compress) {
    LzssCompress();
  } else {
    LzssExpand();
  }
  return output;
}

}  // namespace salvor::fuzz
