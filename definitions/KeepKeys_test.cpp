// The history keys of [Info]: read into the definition, cleaned of bad values, kept by Save.
#include <gtest/gtest.h>

#include "definitions/TMyBackup.h"
#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Builds a minimal [Info] around the lines under test; each line must end with CRLF so it stays
// separate from Sections=0.
std::string WriteDefinition(const test::TTempDir& dir, const std::string& info_lines) {
  const std::string path = dir / "def.zdf";
  test::WriteFile(path, "[Info]\r\nTitle=T\r\nLabel=L\r\n" + info_lines + "Sections=0\r\n");
  return path;
}

// A negative, non-numeric or empty value each reads as 0 while the other keys of the same file
// keep their values.
TEST(KeepKeysTest, ValuesReadAsCountsWithBadOnesAsZero) {
  struct TCase {
    std::string lines;
    TKeepRule expected;
  } cases[] = {
      {"", {}},
      {"KeepLast=3\r\n", {3, 0, 0, 0}},
      {"KeepLast=2\r\nKeepDaily=7\r\nKeepWeekly=4\r\nKeepMonthly=12\r\n", {2, 7, 4, 12}},
      {"KeepLast=-5\r\nKeepDaily=abc\r\nKeepWeekly=\r\nKeepMonthly=1\r\n", {0, 0, 0, 1}},
      {"keeplast=4\r\n", {4, 0, 0, 0}},  // keys are read whatever their case
  };
  for (const TCase& c : cases) {
    test::TTempDir dir;
    TMyBackup b;
    b.Load(WriteDefinition(dir, c.lines));
    EXPECT_EQ(c.expected, b.Keep) << c.lines;
    // The first case has no keys, so Any() is checked on a default rule as well as on filled ones.
    EXPECT_EQ(c.expected.Any(), b.Keep.Any()) << c.lines;
  }
}

TEST(KeepKeysTest, SaveKeepsTheKeysAndWritesNoneForAFileWithout) {
  test::TTempDir dir;
  const std::string path = WriteDefinition(dir, "KeepLast=3\r\nKeepMonthly=6\r\n");
  TMyBackup b;
  b.Load(path);
  // After editing, the reloaded rule is {3, 5, 0, 0}: last kept, daily added, monthly cleared.
  b.Keep.daily = 5;
  b.Keep.monthly = 0;
  b.Save(path);
  TMyBackup again;
  again.Load(path);
  EXPECT_EQ((TKeepRule{3, 5, 0, 0}), again.Keep);
  // A key the file already had is written as "0" when cleared, not removed.
  EXPECT_EQ("0", TIniFile(path).ReadString("Info", "KeepMonthly", "<missing>"));

  // A file without the keys gets none of them from Save.
  const std::string plain = WriteDefinition(dir, "");
  TMyBackup none;
  none.Load(plain);
  none.Save(plain);
  const TIniFile ini(plain);
  for (const char* key : {"KeepLast", "KeepDaily", "KeepWeekly", "KeepMonthly"}) {
    EXPECT_FALSE(ini.HasKey("Info", key)) << key;
  }
}

// Only 32 hexadecimal digits are taken; upper case becomes lower, a wrong length or a non-hex
// digit gives "", and a space before the value is trimmed.
TEST(KeepKeysTest, TheIdIsReadInItsOneFormAndKeptBySave) {
  const std::string id = "0123456789abcdef0123456789abcdef";
  struct TCase {
    std::string lines;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"Id=" + id + "\r\n", id},
      {"Id=0123456789ABCDEF0123456789ABCDEF\r\n", id},  // read as lower-case
      {"Id=0123\r\n", ""},
      {"Id=" + id + "0\r\n", ""},
      {"Id=0123456789abcdef0123456789abcdeg\r\n", ""},
      {"Id= " + id + "\r\n", id},  // the INI rules trim the value
  };
  for (const TCase& c : cases) {
    test::TTempDir dir;
    const std::string path = WriteDefinition(dir, c.lines);
    TMyBackup b;
    b.Load(path);
    EXPECT_EQ(c.expected, b.Id) << c.lines;
    // Saving and reloading must give the same Id, so a rejected value stays rejected.
    b.Save(path);
    TMyBackup again;
    again.Load(path);
    EXPECT_EQ(c.expected, again.Id) << c.lines;
  }
  // A file without the key gets none from Save.
  test::TTempDir dir;
  // The file has another [Info] key but no Id, so Save must add no Id.
  const std::string plain = WriteDefinition(dir, "KeepLast=2\r\n");
  TMyBackup b;
  b.Load(plain);
  b.Save(plain);
  EXPECT_FALSE(TIniFile(plain).HasKey("Info", "Id"));
}

}  // namespace
}  // namespace salvor
