// The LZSS round trip: compressing any input and expanding the result gives the input back,
// whatever the size of the reads that feed the compressor.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/LzssFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace salvor;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first byte also chooses the read size: whole blocks for most inputs, short reads else.
  const int32_t chunk = size > 0 && data[0] < 32 ? 1 + data[0] * 997 : kLzssBlockSize;
  const std::string packed = fuzz::RunCodec(input, chunk, true);
  const std::string unpacked = fuzz::RunCodec(packed, kLzssBlockSize, false);
  if (unpacked != input) {
    fuzz::Fail("round trip of " + std::to_string(size) + " bytes gave " +
               std::to_string(unpacked.size()) + " bytes that differ");
  }
  if (fuzz::RunCodec(input, kLzssBlockSize, true) != packed) {
    fuzz::Fail("compressed stream depends on the read size");
  }
  return 0;
}
