// Names and section paths of restored files.
#include "archive/RestorePaths.h"

#include <gtest/gtest.h>

namespace salvor {
namespace {

// Only a whole name of "." or ".." is refused, so names that merely begin or end with two dots
// pass; the empty name, any slash or backslash, a drive colon and a NUL byte are all refused.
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
  // The streamed name tells which case failed.
  for (const auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

// A drive letter, even alone, or a leading double backslash marks a Windows path; the empty string
// is not one.
TEST(RestorePathsTest, WindowsPathsAreRecognised) {
  EXPECT_TRUE(IsWindowsPath("C:\\DADOS\\Modelos"));
  EXPECT_TRUE(IsWindowsPath("C:"));
  EXPECT_TRUE(IsWindowsPath("\\\\server\\share"));
  EXPECT_FALSE(IsWindowsPath("/home/ana/docs"));
  EXPECT_FALSE(IsWindowsPath(""));
  // A section path must not be a Windows path and must not hold a NUL byte; the string is built
  // with its length so that the NUL stays inside it.
  EXPECT_FALSE(IsUsableSectionPath("C:\\DADOS"));
  EXPECT_FALSE(IsUsableSectionPath(std::string("/tmp/a\0b", 8)));
  EXPECT_TRUE(IsUsableSectionPath("/home/ana"));
}

// A trailing slash on the directory is not doubled, ".." never climbs above it, "." and empty
// components vanish, and a drive letter or server name becomes an ordinary folder below it.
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

// A base matches only at a component boundary, and rest comes back without a leading slash. An
// empty base stands for the root. Windows paths compare case-blind and give rest with slashes,
// while other paths compare case-exact.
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

// recorded and windows run in parallel, one flag per path. Each section lands below its last
// component. A path that reduces to nothing goes to the folder raiz. A backslash in a non-Windows
// path stays part of the name.
TEST(RestorePathsTest, IntoFolderPutsEachSectionBelowItsLastComponent) {
  const struct {
    std::vector<std::string> recorded;
    std::vector<bool> windows;
    std::vector<std::string> expected;
  } cases[] = {
      {{"/home/u/Documentos"}, {false}, {"/r/Documentos"}},
      {{"/home/u/Documentos/"}, {false}, {"/r/Documentos"}},
      // A subfolder line of a recursive section stays below its section's folder.
      {{"/home/u/Fotografias", "/home/u/Fotografias/F\xE9rias", "/home/u/Fotografias/F\xE9rias/2024"},
       {false, false, false},
       {"/r/Fotografias", "/r/Fotografias/F\xE9rias", "/r/Fotografias/F\xE9rias/2024"}},
      // Listed before the section that holds it: still placed below it.
      {{"/a/Docs/Sub", "/a/Docs"}, {false, false}, {"/r/Docs/Sub", "/r/Docs"}},
      // Two sections with the same last component keep apart; equal paths share one folder.
      {{"/a/Docs", "/b/Docs", "/c/Docs", "/a/Docs"},
       {false, false, false, false},
       {"/r/Docs", "/r/Docs (2)", "/r/Docs (3)", "/r/Docs"}},
      // A name that only starts like another is not below it.
      {{"/home/ana", "/home/anabela"}, {false, false}, {"/r/ana", "/r/anabela"}},
      {{"C:\\DADOS\\Modelos", "C:", "/x/.."}, {true, true, false}, {"/r/C/DADOS/Modelos", "/r/C", "/r/raiz"}},
      {{"", "/etc"}, {false, false}, {"/r/raiz", "/r/raiz/etc"}},
      {{"/x/a\\b"}, {false}, {"/r/a\\b"}},
      {{}, {}, {}},
  };
  // The first recorded path labels a failing case; the empty case is labelled with nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(IntoFolderPaths("/r/", c.recorded, c.windows), c.expected)
        << (c.recorded.empty() ? "" : c.recorded[0]);
  }
}

}  // namespace
}  // namespace salvor
