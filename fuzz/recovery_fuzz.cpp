// The recovery file reader on arbitrary bytes: it decodes the header and checks the digest table
// or refuses them with TRecoveryFileError, never anything else; it reads nothing outside the
// bytes given and sizes nothing beyond them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "integrity/RecoveryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace salvor;
  const TReadAt read = [&](int64_t offset, char* out, size_t count) {
    if (offset < 0 || static_cast<uint64_t>(offset) > size || count > size - offset) {
      fuzz::Fail("read outside the file");
    }
    std::memcpy(out, data + offset, count);
  };
  try {
    const TRecoveryHeader header =
        DecodeRecoveryHeader(read, static_cast<int64_t>(size), "fuzz.ZPR");
    if (header.FileSize() != static_cast<int64_t>(size)) fuzz::Fail("size not the file's");
    if (header.volumes.size() * 8 > size) fuzz::Fail("more volumes than bytes");
    CheckRecoveryTable(header, read, "fuzz.ZPR");
  } catch (const TRecoveryFileError&) {
    // Refused.
  }
  return 0;
}
