// The head of an entry, for a file and a link alike, in each version.
#include "archive/EntryHead.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/ArchiveFormat.h"
#include "platform/Errors.h"

namespace salvor {
namespace {

TEST(EntryHeadTest, NameCompressedAndStoredSizeInEachVersion) {
  struct TCase {
    int32_t version;
    const char* name;
    uint8_t compressed;
    int64_t stored_size;
    std::string bytes;
  };
  const TCase cases[] = {
      {kArchiveVersion102, "a.txt", 1, 300, std::string("\x05" "a.txt\x01\x2C\x01\0\0", 11)},
      {kArchiveVersion103, "a.txt", 0, 2, std::string("\x05\0a.txt\0\x02\0\0\0\0\0\0\0", 16)},
      // A link whose name is not UTF-8 keeps its bytes in the full format, as a file does.
      {kArchiveVersion104, "liga\xE7\xE3o", kSymbolicLink, 5,
       std::string("\x07\0liga\xE7\xE3o\x03\x05\0\0\0\0\0\0\0", 18)},
      {kArchiveVersion104, "b", kHardLink, 8, std::string("\x01\0" "b\x04\x08\0\0\0\0\0\0\0", 12)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFileItem item;
    item.Name = c.name;
    item.Compressed = c.compressed;
    item.StoredSize = c.stored_size;
    EXPECT_EQ(EntryHead(c.version, item), c.bytes);
    EXPECT_EQ(EntryHeadLength(c.version, item), static_cast<int64_t>(c.bytes.size()));
  }
  // Version 103 holds UTF-8 names only.
  TFileItem latin1;
  latin1.Name = "nome\xE9";
  EXPECT_THROW(EntryHead(kArchiveVersion103, latin1), TFileError);
}

}  // namespace
}  // namespace salvor
