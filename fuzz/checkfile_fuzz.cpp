// The check file reader on arbitrary bytes: it decodes them or refuses them with
// TCheckFileError, never anything else, and sizes nothing beyond the bytes given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "integrity/CheckFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace salvor;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const TCheckData decoded = DecodeCheckFile(bytes, "fuzz.ZPC");
    if (decoded.volumes.size() * 24 + decoded.entries.size() * 38 > size) {
      fuzz::Fail("more records than bytes");
    }
    if (EncodeCheckFile(decoded) != bytes) fuzz::Fail("decoded file encodes differently");
  } catch (const TCheckFileError&) {
    // Refused.
  }
  return 0;
}
