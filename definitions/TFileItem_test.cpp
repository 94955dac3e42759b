// Packed file entries: layout, byte transparency, the one-character flag.
#include "definitions/TFileItem.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Builds an entry in the order the tests list the fields. The defaults mode -1 and utc_time 0 are
// those of an entry without known permission bits.
TFileItem Item(int32_t volume, int64_t info, int64_t data, int64_t size, int32_t time, int32_t attr,
               int64_t stored, uint8_t compressed, std::string name, int32_t mode = -1,
               int64_t utc_time = 0) {
  TFileItem item;
  item.Volume = volume;
  item.InfoPos = info;
  item.DataPos = data;
  item.Size = size;
  item.Time = time;
  item.Attr = attr;
  item.StoredSize = stored;
  item.Compressed = compressed;
  item.Mode = mode;
  item.UtcTime = utc_time;
  item.Name = std::move(name);
  return item;
}

TEST(TFileItemPacking, FiveCharacterNameGivesSixtyTwoCharacters) {
  const std::string packed =
      PackFileItem(Item(0, 0, 0, 0x0102030405060708, 0, 0, 0, 1, "a.txt"));
  // 57 characters of head plus the 5 of "a.txt".
  ASSERT_EQ(62u, packed.size());
  // Characters 21 to 28 hold Size, low byte first.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(8 - k, packed[20 + k]) << k;
  // Compressed 1 is packed as the digit '1' at offset 44, right after the eight StoredSize bytes
  // at 36 to 43.
  EXPECT_EQ('1', packed[44]);
  EXPECT_EQ("a.txt", packed.substr(57));
}

TEST(TFileItemPacking, IntegersStandInArchiveOrder) {
  // Each field holds its position plus one, so the low four bytes read at each offset give 1 to 9.
  const std::string packed = PackFileItem(Item(1, 2, 3, 4, 5, 6, 7, 0, "n", 8, 9));
  // Volume, InfoPos, DataPos, Size, Time, Attr, StoredSize, then Mode and UtcTime after the flag.
  const size_t offsets[] = {0, 4, 12, 20, 28, 32, 36, 45, 49};
  for (int field = 0; field < 9; ++field) {
    EXPECT_EQ(field + 1, test::ReadInt32At(packed, offsets[field])) << field;
  }
  EXPECT_EQ('0', packed[44]);
}

TEST(TFileItemPacking, EveryFieldRoundTrips) {
  // The name carries a NUL, 0xff and 0x01, so it must travel as raw bytes and not as a C string.
  const std::string nul_name("a\0b\xff\x01", 5);
  // The cases reach negative and extreme integers, a 300-NUL name, an empty name, the flag 9, and
  // a known mode with a negative or the largest UtcTime.
  const TFileItem cases[] = {
      Item(0, 0, 0, 0, 0, 0, 0, 1, "x"),
      Item(-1, INT32_MIN, INT32_MAX, -2, 0x7f00ff00, 32, 255, 0, nul_name),
      Item(3, 0x100, 0x10000, 1000, 0x2c210000, 1 | 2 | 32, 999, 1, std::string(300, '\0')),
      Item(7, 1, 2, 3, 4, 5, 6, 9, ""),
      Item(0, INT64_MAX, INT64_MIN, int64_t{5} << 32, 1, 2, (int64_t{1} << 31) + 7, 1, "big", 0755,
           -86400),
      Item(0, 0, 0, 0, 0, 0, 0, 1, "m", 0600, INT64_MAX),
  };
  for (const TFileItem& item : cases) {
    const TFileItem back = UnpackFileItem(PackFileItem(item));
    EXPECT_EQ(item.Volume, back.Volume);
    EXPECT_EQ(item.InfoPos, back.InfoPos);
    EXPECT_EQ(item.DataPos, back.DataPos);
    EXPECT_EQ(item.Size, back.Size);
    EXPECT_EQ(item.Time, back.Time);
    EXPECT_EQ(item.Attr, back.Attr);
    EXPECT_EQ(item.StoredSize, back.StoredSize);
    EXPECT_EQ(item.Compressed, back.Compressed);
    EXPECT_EQ(item.Mode, back.Mode);
    EXPECT_EQ(item.UtcTime, back.UtcTime);
    EXPECT_EQ(item.Name, back.Name);
  }
}

TEST(TFileItemPacking, FlagAboveNineKeepsTheLayout) {
  const std::string packed = PackFileItem(Item(0, 0, 0, 10, 0, 0, 0, 200, "name"));
  // A flag of 200 still takes a single character: 57 plus 4 gives 61.
  ASSERT_EQ(61u, packed.size());
  const TFileItem back = UnpackFileItem(packed);
  EXPECT_EQ("name", back.Name);
  EXPECT_NE(0, back.Compressed);
}

TEST(TFileItemPacking, ShortTextIsAListError) {
  // 56 characters is one short of the head and throws. A default entry has an empty name, packs to
  // exactly 57 characters and unpacks.
  EXPECT_THROW(UnpackFileItem(std::string(56, '\0')), TListError);
  EXPECT_NO_THROW(UnpackFileItem(PackFileItem(TFileItem{})));
}

}  // namespace
}  // namespace salvor
