// The set manifest reader on arbitrary bytes: it reads them or refuses them, never throws, and
// what it reads is exactly what the writer writes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/SetManifest.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace salvor;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto manifest = DecodeSetManifest(bytes, &why);
  if (manifest) {
    if (EncodeSetManifest(*manifest) != bytes) fuzz::Fail("read manifest writes differently");
  } else if (why.empty()) {
    fuzz::Fail("refused without a reason");
  }
  return 0;
}
