// The packed catalogue's body on arbitrary bytes, alone and against a base set: it unpacks into
// records as a 106 catalogue lays them out, which the base can always index, or it is refused as
// a damaged catalogue; never a crash, and never more bytes than the body and the base together.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/PackedCatalogue.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "tests/support/CatalogueRecords.h"

namespace {

using namespace salvor;

THolderSet Set(uint8_t id) {
  THolderSet set;
  set.set_id.fill(id);
  set.stream_length = 1000 + id;
  return set;
}

const TBaseCatalogue& Base() {
  static const TBaseCatalogue base = [] {
    TBaseCatalogue b;
    b.tail = test::SectionRecord("/a", 3) + test::FileRecord("own.txt", kZstdFrame, 0, 4000) +
             test::FileRecord("held.txt", kHeldContent, 1, 777) +
             test::FileRecord("link", kSymbolicLink, 0, 4100) + test::SectionRecord("/b", 1) +
             test::FileRecord("b.txt", kStoredRaw, 0, 4200);
    b.holders = {Set(2)};
    b.self = Set(1);
    IndexBaseCatalogue(b, 2, "base");
    return b;
  }();
  return base;
}

}  // namespace

// The first byte: bit 0 unpacks against the base, the next bits the section count (0..7).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool with_base = (data[0] & 1) != 0;
  const int32_t sections = (data[0] >> 1) & 7;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const TBaseCatalogue& base = Base();
  try {
    TBaseCatalogue read;
    read.tail = UnpackCatalogueBody(body, sections, with_base ? &base : nullptr, 2,
                                    {Set(2), Set(1)}, "fuzz.ZPV");
    if (read.tail.size() > body.size() + base.tail.size()) {
      fuzz::Fail("unpacked more than the body and the base hold");
    }
    IndexBaseCatalogue(read, sections, "fuzz.ZPV");
  } catch (const TFileError& e) {
    if (e.FileName() != "fuzz.ZPV") fuzz::Fail("refused naming another file: " + e.FileName());
  }
  return 0;
}
