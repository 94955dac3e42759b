// Test helpers: run byte strings through the process-wide codec with read callbacks that hand out
// a chosen number of bytes per call, recording every write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compression/LZSS32.h"

namespace salvor::lzss::test {

struct TCodecRun {
  std::string output;
  std::vector<int32_t> write_counts;  // count of every write callback, in order
  int read_calls = 0;
};

// Compresses / expands input, the read callback giving at most read_chunk bytes per call.
TCodecRun RunCompress(const std::string& input, int32_t read_chunk = kLzssBlockSize);
TCodecRun RunExpand(const std::string& input, int32_t read_chunk = kLzssBlockSize);

std::string Compress(const std::string& input, int32_t read_chunk = kLzssBlockSize);
std::string Expand(const std::string& input, int32_t read_chunk = kLzssBlockSize);

// Bytes from a fixed-seed generator.
std::string RandomBytes(size_t size, uint32_t seed);
// The letter A and a 7-digit zero-padded counter, for the counter values first..last.
std::string CounterText(int first, int last);
// Text-like bytes: words from a small vocabulary, spaces and line ends (fixed seed).
std::string WordText(size_t size, uint32_t seed);
// Bytes as hexadecimal pairs separated by spaces ("01 61"), for readable failures.
std::string Hex(const std::string& bytes);

}  // namespace salvor::lzss::test
