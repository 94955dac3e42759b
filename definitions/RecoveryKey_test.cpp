// The recovery key of [Info]: a percentage read into the definition, bad values as 0 (or 100 at
// most), kept by Save and never written into a file that does not have it.
#include <gtest/gtest.h>

#include "definitions/TMyBackup.h"
#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

std::string WriteDefinition(const test::TTempDir& dir, const std::string& info_lines) {
  const std::string path = dir / "def.zdf";
  test::WriteFile(path, "[Info]\r\nTitle=T\r\nLabel=L\r\n" + info_lines + "Sections=0\r\n");
  return path;
}

TEST(RecoveryKeyTest, ReadAsAPercentageWithBadValuesCleaned) {
  struct TCase {
    std::string lines;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"Recovery=5\r\n", 5},
      {"Recovery=-3\r\n", 0},
      {"Recovery=abc\r\n", 0},
      {"Recovery=\r\n", 0},
      {"Recovery=250\r\n", 100},
      {"recovery=10\r\n", 10},
  };
  for (const TCase& c : cases) {
    test::TTempDir dir;
    TMyBackup b;
    b.Load(WriteDefinition(dir, c.lines));
    EXPECT_EQ(c.expected, b.Recovery) << c.lines;
  }
}

TEST(RecoveryKeyTest, SaveKeepsTheKeyAndWritesNoneForAFileWithout) {
  test::TTempDir dir;
  const std::string path = WriteDefinition(dir, "Recovery=5\r\n");
  TMyBackup b;
  b.Load(path);
  b.Recovery = 0;
  b.Save(path);
  EXPECT_EQ("0", TIniFile(path).ReadString("Info", "Recovery", "<missing>"));

  const std::string plain = WriteDefinition(dir, "");
  TMyBackup none;
  none.Load(plain);
  none.Save(plain);
  EXPECT_FALSE(TIniFile(plain).HasKey("Info", "Recovery"));
  none.Recovery = 7;
  none.Save(plain);
  TMyBackup again;
  again.Load(plain);
  EXPECT_EQ(7, again.Recovery);
}

}  // namespace
}  // namespace salvor
