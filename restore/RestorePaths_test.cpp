// Names and section paths of restored files.
#include "restore/RestorePaths.h"

#include <gtest/gtest.h>

namespace salvor {
namespace {

// Each case feeds one name to IsSafeEntryName. A name passes only while it stays one component
// inside its directory, so dots beside other characters are allowed. The name is refused when it
// is empty, ".", "..", or holds a slash, a backslash, a drive colon or a NUL byte.
TEST(RestorePathsTest, EntryNamesThatLeaveTheirDirectoryAreRefused) {
  const struct {
    std::string name;
    bool safe;
  } cases[] = {
      {"a.txt", true}, {"..a", true},
      {"a..", true},   {"\xE7\xE3o.doc", true},
      {"", false},     {".", false},
      {"..", false},   {"../x", false},
      {"a/b", false},  {"a\\b", false},
      {"C:x", false},  {"c:", false},
      {"/etc", false}, {std::string("a\0b", 3), false},
  };
  // Streaming c.name names the failing case, since one EXPECT covers every row.
  for (const auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST(RestorePathsTest, WindowsPathsAreRecognised) {
  EXPECT_TRUE(IsWindowsPath("C:\\DADOS\\Modelos"));
  EXPECT_TRUE(IsWindowsPath("C:"));
  EXPECT_TRUE(IsWindowsPath("\\\\server\\share"));
  EXPECT_FALSE(IsWindowsPath("/home/ana/docs"));
  EXPECT_FALSE(IsWindowsPath(""));
  EXPECT_FALSE(IsUsableSectionPath("C:\\DADOS"));
  // The explicit length of 8 keeps the NUL inside the string; built from the literal alone it
  // would end at "/tmp/a" and be usable.
  EXPECT_FALSE(IsUsableSectionPath(std::string("/tmp/a\0b", 8)));
  EXPECT_TRUE(IsUsableSectionPath("/home/ana"));
}

// Extra ".." components cannot climb above the directory: "/a/../../../etc" loses "a" and then the
// surplus ones, giving "/r/etc". A drive loses its colon, backslashes become slashes and UNC's
// leading pair is dropped.
TEST(RestorePathsTest, PlaceBelowKeepsTheRecordedPathUnderTheDirectory) {
  const struct {
    std::string dir, recorded, expected;
  } cases[] = {
      {"/r", "/home/ana/docs", "/r/home/ana/docs"},
      {"/r/", "/home/ana/docs", "/r/home/ana/docs"},
      {"/r", "", "/r"},
      {"/r", "docs", "/r/docs"},
      {"/r", "C:\\DADOS\\Modelos", "/r/C/DADOS/Modelos"},
      {"/r", "C:", "/r/C"},
      {"/r", "\\\\srv\\share\\x", "/r/srv/share/x"},
      {"/r", "/a/../../../etc", "/r/etc"},
      {"/r", "/a/./b//c", "/r/a/b/c"},
      {"/r", "..", "/r"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceBelow(c.dir, c.recorded), c.expected) << c.recorded;
}

// Only whole components match, so "/anabela" is not below "/ana". Drive paths compare
// case-insensitively and give the rest with slashes, while POSIX paths keep case.
TEST(RestorePathsTest, PathBelowComparesWholeComponents) {
  std::string rest;
  EXPECT_TRUE(PathBelow("/home/ana/docs/x", "/home/ana", rest));
  EXPECT_EQ(rest, "docs/x");
  EXPECT_TRUE(PathBelow("/home/ana", "/home/ana", rest));
  EXPECT_EQ(rest, "");
  EXPECT_FALSE(PathBelow("/home/anabela", "/home/ana", rest));
  EXPECT_FALSE(PathBelow("/home", "/home/ana", rest));
  EXPECT_TRUE(PathBelow("/etc/x", "", rest));  // the root section (recorded "/")
  EXPECT_EQ(rest, "etc/x");
  EXPECT_TRUE(PathBelow("C:\\DADOS\\Sub\\X", "c:\\dados", rest));
  EXPECT_EQ(rest, "Sub/X");
  EXPECT_FALSE(PathBelow("/Home/ana", "/home", rest));
}

}  // namespace
}  // namespace salvor
