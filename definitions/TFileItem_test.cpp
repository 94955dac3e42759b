// Packed file entries: layout, byte transparency, the one-character flag.
#include "definitions/TFileItem.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

TFileItem Item(int32_t volume, int32_t info, int32_t data, int32_t size, int32_t time, int32_t attr,
               int32_t stored, uint8_t compressed, std::string name) {
  TFileItem item;
  item.Volume = volume;
  item.InfoPos = info;
  item.DataPos = data;
  item.Size = size;
  item.Time = time;
  item.Attr = attr;
  item.StoredSize = stored;
  item.Compressed = compressed;
  item.Name = std::move(name);
  return item;
}

TEST(TFileItemPacking, FiveCharacterNameGivesThirtyFourCharacters) {
  const std::string packed = PackFileItem(Item(0, 0, 0, 0x01020304, 0, 0, 0, 1, "a.txt"));
  ASSERT_EQ(34u, packed.size());
  // Characters 13 to 16 hold Size, low byte first.
  EXPECT_EQ(0x04, packed[12]);
  EXPECT_EQ(0x03, packed[13]);
  EXPECT_EQ(0x02, packed[14]);
  EXPECT_EQ(0x01, packed[15]);
  EXPECT_EQ('1', packed[28]);
  EXPECT_EQ("a.txt", packed.substr(29));
}

TEST(TFileItemPacking, IntegersStandInArchiveOrder) {
  const std::string packed = PackFileItem(Item(1, 2, 3, 4, 5, 6, 7, 0, "n"));
  // Volume, InfoPos, DataPos, Size, Time, Attr, StoredSize.
  for (int field = 0; field < 7; ++field) {
    EXPECT_EQ(field + 1, test::ReadInt32At(packed, static_cast<size_t>(field) * 4)) << field;
  }
  EXPECT_EQ('0', packed[28]);
}

TEST(TFileItemPacking, EveryFieldRoundTrips) {
  const std::string nul_name("a\0b\xff\x01", 5);
  const TFileItem cases[] = {
      Item(0, 0, 0, 0, 0, 0, 0, 1, "x"),
      Item(-1, INT32_MIN, INT32_MAX, -2, 0x7f00ff00, 32, 255, 0, nul_name),
      Item(3, 0x100, 0x10000, 1000, 0x2c210000, 1 | 2 | 32, 999, 1, std::string(300, '\0')),
      Item(7, 1, 2, 3, 4, 5, 6, 9, ""),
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
    EXPECT_EQ(item.Name, back.Name);
  }
}

TEST(TFileItemPacking, FlagAboveNineKeepsTheLayout) {
  const std::string packed = PackFileItem(Item(0, 0, 0, 10, 0, 0, 0, 200, "name"));
  ASSERT_EQ(33u, packed.size());
  const TFileItem back = UnpackFileItem(packed);
  EXPECT_EQ("name", back.Name);
  EXPECT_NE(0, back.Compressed);
}

TEST(TFileItemPacking, ShortTextIsAListError) {
  EXPECT_THROW(UnpackFileItem(std::string(28, '\0')), TListError);
  EXPECT_NO_THROW(UnpackFileItem(PackFileItem(TFileItem{})));
}

}  // namespace
}  // namespace salvor
