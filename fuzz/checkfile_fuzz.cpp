// The check file reader on arbitrary bytes: it decodes them or refuses them with
// TCheckFileError, never anything else, and sizes nothing beyond the bytes given (a version-2
// file, whose entries are compressed, nothing beyond 400 times them).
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
    const bool compressed = size > 8 && bytes[8] == 2;
    if (!compressed && decoded.volumes.size() * 24 + decoded.entries.size() * 38 > size) {
      fuzz::Fail("more records than bytes");
    }
    if (compressed && decoded.entries.size() * 22 > size * 400 + 65536) {
      fuzz::Fail("more records than 400 times the bytes");
    }
    // A version-2 file's frame may be made another way; what it holds must come back the same.
    const std::string again = EncodeCheckFile(decoded);
    if (!compressed && again != bytes) fuzz::Fail("decoded file encodes differently");
    if (compressed) {
      const TCheckData back = DecodeCheckFile(again, "fuzz.ZPC");
      if (back.entries.size() != decoded.entries.size() || back.identity != decoded.identity) {
        fuzz::Fail("decoded file encodes differently");
      }
    }
  } catch (const TCheckFileError&) {
    // Refused.
  }
  return 0;
}
