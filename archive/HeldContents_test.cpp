// The holder table of a 106 header and the content fields of its records: what the writer puts
// reads back, and hostile tables and records are refused as a damaged catalogue.
#include "archive/HeldContents.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/ArchiveFormat.h"
#include "archive/SetProperties.h"
#include "archive/TArchiveReader.h"
#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

// Each field is derived from seed, so different seeds give different sets and equal seeds give
// identical ones; the duplicate-set case relies on this.
THolderSet Holder(uint8_t seed) {
  THolderSet set;
  set.set_id.fill(seed);
  set.stream_length = 1000 + seed;
  set.catalogue.fill(static_cast<uint8_t>(seed + 1));
  return set;
}

class HeldContentsTest : public ::testing::Test {
 protected:
  // The bytes in a file, read back from its start.
  TArchiveReader& Reader(const std::string& bytes) {
    WriteFile(dir_.Path() + "/bytes", bytes);
    // Each call rewrites the same file and replaces reader_. A reference returned earlier is
    // therefore valid only until the next Reader call.
    reader_ = std::make_unique<TArchiveReader>(dir_.Path() + "/bytes");
    return *reader_;
  }
  TTempDir dir_;
  std::unique_ptr<TArchiveReader> reader_;
};

// The tables go through the whole property block, not through EncodeHolderTable alone, so the
// count, the padding and holder_room are all read back as ReadSetProperties sees them.
TEST_F(HeldContentsTest, TablesAndRecordsReadBackAsWritten) {
  const struct {
    const char* what;
    std::vector<THolderSet> sets;
    int32_t room;
  } cases[] = {
      {"no set, no room", {}, 0},
      {"no set, room for three", {}, 3},
      {"two sets in room for two", {Holder(1), Holder(2)}, 2},
      {"one set in room for five", {Holder(7)}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSetProperties properties;
    properties.codec = kCodecZstd;
    properties.level = 3;
    properties.holders = c.sets;
    properties.holder_room = c.room;
    const std::string block = EncodeSetProperties(properties);
    // The block's size depends on the room only: the run fills the table in place.
    TSetProperties empty = properties;
    empty.holders.clear();
    EXPECT_EQ(block.size(), EncodeSetProperties(empty).size());
    const TSetProperties back = ReadSetProperties(Reader(block));
    EXPECT_EQ(back.holders, c.sets);
    // The room comes back from the table's length alone. For example, "no set, room for three" has
    // a 124-byte table and an empty list, and reads back as room 3.
    EXPECT_EQ(back.holder_room, c.room);
  }
  TContentRecord record;
  record.digest = ContentDigestOf("abc", 3);
  record.holder = 2;
  record.holder_pos = 123456789012;
  // The times carry nonzero nanosecond parts, and the inode and device are distinct, so a swapped
  // or truncated field would show.
  record.state = {1790000000123456789, 1790000001987654321, 42, 2049};
  std::string bytes;
  PutContentRecord(bytes, record);
  // The record must take exactly 32 + 4 + 5 * 8 = 76 bytes.
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), kContentRecordBytes);
  const TContentRecord back = ReadContentRecord(Reader(bytes));
  EXPECT_EQ(back.digest, record.digest);
  EXPECT_EQ(back.holder, record.holder);
  EXPECT_EQ(back.holder_pos, record.holder_pos);
  EXPECT_EQ(back.state, record.state);
  // An id made of one repeated byte must survive the trip through 32 hex digits and back.
  EXPECT_EQ(SetIdBytes(SetIdHex(Holder(9).set_id)), Holder(9).set_id);
}

TEST_F(HeldContentsTest, HostileTablesAndRecordsAreADamagedCatalogue) {
  // Builds the property block by hand: an outer Int32 size, the property tag, an Int32 length,
  // then the table. Bypassing EncodeHolderTable lets the count disagree with the sets written.
  auto table = [](int32_t count, const std::vector<THolderSet>& sets, int32_t length) {
    std::string property;
    PutInt32(property, count);
    for (const THolderSet& set : sets) {
      property.append(reinterpret_cast<const char*>(set.set_id.data()), 16);
      PutInt64(property, set.stream_length);
      property.append(reinterpret_cast<const char*>(set.catalogue.data()), 16);
    }
    // The resize can also cut. With length 2, even the count field is cut to two bytes.
    property.resize(static_cast<size_t>(length), '\0');
    std::string block;
    PutUInt16(block, kPropertyHolders);
    PutInt32(block, length);
    block += property;
    std::string out;
    PutInt32(out, static_cast<int32_t>(block.size()));
    return out + block;
  };
  THolderSet negative = Holder(3);
  negative.stream_length = -1;
  const struct {
    const char* what;
    std::string block;
  } cases[] = {
      {"a count past the property", table(3, {Holder(1), Holder(2)}, 4 + 2 * kHolderSetBytes)},
      {"a negative count", table(-1, {}, 4)},
      {"shorter than its count field", table(0, {}, 2)},
      {"the same set twice", table(2, {Holder(1), Holder(1)}, 4 + 2 * kHolderSetBytes)},
      {"a negative stream length", table(1, {negative}, 4 + kHolderSetBytes)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must be refused as a damaged catalogue: 3 * 40 > 84 - 4, a count below zero, a
    // length under 4, a repeated set id, or a negative stream length.
    EXPECT_THROW(ReadSetProperties(Reader(c.block)), TFileError);
  }
  const struct {
    const char* what;
    int32_t holder;
    int64_t position;
  } records[] = {{"a negative holder", -1, 0}, {"a negative position", 1, -5}};
  for (const auto& r : records) {
    SCOPED_TRACE(r.what);
    TContentRecord record;
    record.holder = r.holder;
    record.holder_pos = r.position;
    std::string bytes;
    PutContentRecord(bytes, record);
    EXPECT_THROW(ReadContentRecord(Reader(bytes)), TFileError);
    // Forty of the 76 bytes end inside holder_pos (bytes 36 to 43), so the read itself runs out
    // before the field checks are reached.
    EXPECT_THROW(ReadContentRecord(Reader(bytes.substr(0, 40))), TFileError);
  }
}

}  // namespace
}  // namespace salvor::test
