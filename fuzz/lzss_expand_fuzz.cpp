// The LZSS expander on arbitrary bytes: it never fails, and what it writes is bounded by the
// most a stream can expand to (one flag byte and eight two-byte references give 144 bytes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/LzssFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace salvor;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string output = fuzz::RunCodec(input, kLzssBlockSize, false);
  if (output.size() > (size / 17 + 1) * 144) {
    fuzz::Fail("expanded " + std::to_string(size) + " bytes to " + std::to_string(output.size()));
  }
  // The same bytes read in small pieces expand to the same output.
  if (fuzz::RunCodec(input, 7, false) != output) fuzz::Fail("output depends on the read size");
  return 0;
}
