// Program directory, directory test, directory creation and temporary files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// True when name is prefix, one to four upper-case hexadecimal digits and ".TMP".
bool IsTempName(const std::string& name, const std::string& prefix) {
  // The name must start with prefix and have at least five more characters: at least one
  // hexadecimal digit and ".TMP".
  if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5) return false;
  const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  return number.size() <= 4 && name.substr(name.size() - 4) == ".TMP" &&
         number.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// The test binary is routines_test, so the directory, "/" and that name must give back
// ExecutableFileName exactly.
TEST(ProgramDirectory, IsTheExecutablesDirectory) {
  const std::string dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE('/', dir.back());
  EXPECT_EQ(dir + "/routines_test", ExecutableFileName());
  EXPECT_TRUE(IsDirectory(dir));
}

// A file is no directory with or without a trailing separator, "" is none, and "/" stays a
// directory.
TEST(IsDirectory, TrailingSeparatorIgnored) {
  test::TTempDir dir;
  test::WriteFile(dir / "file", "x");
  EXPECT_TRUE(IsDirectory(dir.Path()));
  EXPECT_TRUE(IsDirectory(dir.Path() + "/"));
  EXPECT_FALSE(IsDirectory(dir / "file"));
  EXPECT_FALSE(IsDirectory(dir / "file/"));
  EXPECT_FALSE(IsDirectory(dir / "missing"));
  EXPECT_FALSE(IsDirectory(""));
  EXPECT_TRUE(IsDirectory("/"));
}

class MakePathTest : public ::testing::Test {
 protected:
  test::TTempDir dir_;
};

TEST_F(MakePathTest, MakesEveryMissingLevel) {
  MakePath(dir_ / "COPIAS/2003/JAN");
  EXPECT_TRUE(IsDirectory(dir_ / "COPIAS"));
  EXPECT_TRUE(IsDirectory(dir_ / "COPIAS/2003"));
  EXPECT_TRUE(IsDirectory(dir_ / "COPIAS/2003/JAN"));
}

// The trailing separator makes COPIAS itself and no further entry inside the temporary directory.
TEST_F(MakePathTest, TrailingSeparatorMakesTheLastLevel) {
  MakePath(dir_ / "COPIAS/");
  EXPECT_TRUE(IsDirectory(dir_ / "COPIAS"));
  EXPECT_EQ(std::vector<std::string>{"COPIAS"}, test::ListDir(dir_.Path()));
}

// Repeating a path, giving the temporary directory itself or "/" must throw nothing and leave the
// file below untouched.
TEST_F(MakePathTest, ExistingLevelsChangeNothing) {
  MakePath(dir_ / "a/b");
  test::WriteFile(dir_ / "a/b/keep", "k");
  MakePath(dir_ / "a/b");
  MakePath(dir_.Path());
  MakePath("/");
  EXPECT_EQ(std::vector<std::string>{"keep"}, test::ListDir(dir_ / "a/b"));
}

// The empty level between the two separators already counts as a directory, so no error arises.
TEST_F(MakePathTest, DoubledSeparatorsAreOneLevel) {
  MakePath(dir_ / "x//y");
  EXPECT_TRUE(IsDirectory(dir_ / "x/y"));
}

// Creation fails on the level that is a file, and the error names that level, not the whole path.
TEST_F(MakePathTest, FileInTheWayIsAnError) {
  test::WriteFile(dir_ / "file", "x");
  try {
    MakePath(dir_ / "file/sub");
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(dir_ / "file", e.FileName());
  }
}

// The 300-character name fails with kErrInvalidFilename after "made" exists; levels already made
// are not removed.
TEST_F(MakePathTest, LevelsMadeBeforeAFailureStay) {
  const std::string too_long(300, 'n');
  try {
    MakePath(dir_ / ("made/" + too_long));
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(kErrInvalidFilename, e.Code());
    EXPECT_STREQ("Invalid filename", e.what());
  }
  EXPECT_TRUE(IsDirectory(dir_ / "made"));
}

class TempNameTest : public ::testing::Test {
 protected:
  test::TTempDir dir_;
};

// Only the first three prefix characters are kept, so both names start "sal" and must still
// differ; each file is created empty.
TEST_F(TempNameTest, NewEmptyFilesFromThreeCharacters) {
  const std::string a = MakeTempFileName(dir_.Path(), "salvor");
  const std::string b = MakeTempFileName(dir_.Path(), "salXYZ");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  for (const std::string& name : {a, b}) {
    EXPECT_EQ(dir_.Path(), DirectoryOf(name));
    EXPECT_EQ("sal", NameOf(name).substr(0, 3));
    EXPECT_TRUE(IsTempName(NameOf(name), "sal")) << name;
    EXPECT_EQ("", test::ReadFile(name));
  }
}

// 200 names in one directory, all distinct and each left as a file.
TEST_F(TempNameTest, ManyNamesNeverRepeat) {
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back(MakeTempFileName(dir_.Path(), "x"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
  EXPECT_EQ(200u, test::ListDir(dir_.Path()).size());
}

// TMPDIR is set to the test directory and restored before the last checks; TempDirectory returns
// it with a trailing separator.
TEST_F(TempNameTest, EmptyDirectoryMeansTheTemporaryDirectory) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", dir_.Path().c_str(), 1);
  EXPECT_EQ(dir_.Path() + "/", TempDirectory());
  const std::string name = MakeTempFileName("", "abc");
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(dir_ / NameOf(name), name);
  EXPECT_TRUE(test::Exists(name));
}

// The missing directory makes creation fail, which gives an empty text.
TEST_F(TempNameTest, MissingDirectoryGivesEmptyText) {
  EXPECT_EQ("", MakeTempFileName(dir_ / "missing", "abc"));
}

}  // namespace
}  // namespace salvor
