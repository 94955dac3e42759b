// The compression key of [Info]: one of three names read in any case (anything else as
// "normal"), written back when the file has it or it is not the default, and the zstd level and
// the word that each name stands for.
#include <gtest/gtest.h>

#include "definitions/CompressionLevel.h"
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

TEST(CompressionKeyTest, ReadAsOneOfThreeNames) {
  struct TCase {
    std::string lines;
    std::string expected;
  } cases[] = {
      {"", "normal"},
      {"Compression=fast\r\n", "fast"},
      {"Compression=normal\r\n", "normal"},
      {"Compression=small\r\n", "small"},
      {"Compression=FAST\r\n", "fast"},
      {"Compression=Small\r\n", "small"},
      {"compression=small\r\n", "small"},
      {"Compression=turbo\r\n", "normal"},
      {"Compression=19\r\n", "normal"},
      {"Compression=\r\n", "normal"},
      {"Compression= fast \r\n", "fast"},
  };
  for (const TCase& c : cases) {
    test::TTempDir dir;
    TMyBackup b;
    b.Load(WriteDefinition(dir, c.lines));
    EXPECT_EQ(c.expected, b.Compression) << c.lines;
  }
}

// Load then Save: the key is written as the name read when the file had it, and not at all
// when it had none (the file then comes back byte for byte).
TEST(CompressionKeyTest, SaveWritesTheKeyOnlyWhenTheFileHadIt) {
  struct TCase {
    std::string lines;
    std::string saved;  // "-": absent
  } cases[] = {
      {"", "-"},
      {"Compression=fast\r\n", "fast"},
      {"Compression=normal\r\n", "normal"},
      {"Compression=SMALL\r\n", "small"},
      {"Compression=turbo\r\n", "normal"},
  };
  for (const TCase& c : cases) {
    test::TTempDir dir;
    const std::string path = WriteDefinition(dir, c.lines);
    TMyBackup first;
    first.Load(path);
    first.Save(path);
    const std::string bytes = test::ReadFile(path);
    TMyBackup second;
    second.Load(path);
    second.Save(path);
    EXPECT_EQ(bytes, test::ReadFile(path)) << c.lines;
    EXPECT_EQ(c.saved, TIniFile(path).ReadString("Info", "Compression", "-")) << c.lines;
  }
}

TEST(CompressionKeyTest, SaveWritesAChosenCompression) {
  struct TCase {
    std::string lines;
    std::string chosen;
    std::string saved;  // "-": absent
  } cases[] = {
      {"", "small", "small"},
      {"", "fast", "fast"},
      {"", "normal", "-"},
      {"", "FAST", "fast"},
      {"Compression=small\r\n", "normal", "normal"},
      {"Compression=fast\r\n", "small", "small"},
  };
  for (const TCase& c : cases) {
    test::TTempDir dir;
    const std::string path = WriteDefinition(dir, c.lines);
    TMyBackup b;
    b.Load(path);
    b.Compression = c.chosen;
    b.Save(path);
    EXPECT_EQ(c.saved, TIniFile(path).ReadString("Info", "Compression", "-")) << c.chosen;
    TMyBackup again;
    again.Load(path);
    EXPECT_EQ(CompressionName(c.chosen), again.Compression) << c.chosen;
  }
}

TEST(CompressionKeyTest, ClearAndLoadingAnotherFileGiveTheDefault) {
  test::TTempDir dir;
  TMyBackup b;
  b.Load(WriteDefinition(dir, "Compression=small\r\n"));
  ASSERT_EQ("small", b.Compression);
  b.Load(WriteDefinition(dir, ""));
  EXPECT_EQ("normal", b.Compression);
  b.Compression = "fast";
  b.Clear();
  EXPECT_EQ("normal", b.Compression);
}

TEST(CompressionLevelTest, EachNameHasItsLevelAndWord) {
  struct TCase {
    std::string compression;
    std::string name;
    int level;
    std::string caption;
  } cases[] = {
      {"fast", "fast", 1, "rápida"},     {"normal", "normal", 3, "normal"},
      {"small", "small", 19, "máxima"},  {"SMALL", "small", 19, "máxima"},
      {"Fast", "fast", 1, "rápida"},     {"", "normal", 3, "normal"},
      {"turbo", "normal", 3, "normal"},  {"smal", "normal", 3, "normal"},
      {"smaller", "normal", 3, "normal"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.name, CompressionName(c.compression)) << c.compression;
    EXPECT_EQ(c.level, ZstdLevelOf(c.compression)) << c.compression;
    EXPECT_EQ(c.caption, CompressionCaption(c.compression)) << c.compression;
  }
}

}  // namespace
}  // namespace salvor
