// Temporary files and their owner.
#include "platform/TempFile.h"

#include <gtest/gtest.h>


#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// True when name is prefix, one to four upper-case hexadecimal digits and ".TMP".
bool IsTempName(const std::string& name, const std::string& prefix) {
  // The 5 is one digit plus ".TMP"; e.g. "ZPV1A.TMP" with prefix "ZPV" leaves the number "1A".
  if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5) return false;
  const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  return number.size() <= 4 && name.substr(name.size() - 4) == ".TMP" &&
         number.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class TempFileTest : public ::testing::Test {
 protected:
  // Clears any injected faults so that a plan set in one test does not reach the next.
  void TearDown() override { FaultPlan() = {}; }
  test::TTempDir dir_;
};

TEST_F(TempFileTest, NamedLikeGetTempFileName) {
  // Prefixes of 3, 6 and 7 characters must all give names that start with just "ZPV".
  for (const char* prefix : {"ZPV", "ZPVCAT", "ZPVDATA"}) {
    const std::string name = CreateTempFile(dir_.Path(), prefix);
    EXPECT_EQ(dir_.Path(), DirectoryOf(name));
    EXPECT_TRUE(IsTempName(NameOf(name), "ZPV")) << name;
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(0, FileSizeOf(name));
  }
}

TEST_F(TempFileTest, ShortPrefixAndSeparators) {
  // A trailing separator on the directory is not doubled, and an empty prefix gives a name of
  // digits and ".TMP" only.
  EXPECT_TRUE(IsTempName(NameOf(CreateTempFile(dir_.Path() + "/", "a")), "a"));
  EXPECT_TRUE(IsTempName(NameOf(CreateTempFile(dir_.Path(), "")), ""));
  // A separator in the prefix never leads out of the directory.
  const std::string name = CreateTempFile(dir_.Path(), "../x");
  EXPECT_EQ(dir_.Path(), DirectoryOf(name));
  // "../x" is cut to "../" and its separator becomes '_', which gives ".._".
  EXPECT_EQ(".._", NameOf(name).substr(0, 3));
}

TEST_F(TempFileTest, ExistingFilesAreNeverReused) {
  std::vector<std::string> names;
  // With one prefix in one directory, every call must skip numbers whose files already exist, so
  // all 300 names differ.
  for (int i = 0; i < 300; ++i) names.push_back(CreateTempFile(dir_.Path(), "dup"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
}

TEST_F(TempFileTest, FailuresThrowNamingTheDirectory) {
  try {
    CreateTempFile(dir_ / "missing", "abc");
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(kErrFileNotFound, e.Code());
    // The error's file name lies in the missing directory, so its directory is what is checked.
    EXPECT_EQ(dir_ / "missing", DirectoryOf(e.FileName()));
  }
  // Makes file creation under dir_ fail through the fault seam; whatever the error code,
  // CreateTempFile must end in TFileError.
  FaultPlan().fail_open_matching = dir_.Path();
  FaultPlan().fail_creates_only = true;
  EXPECT_THROW(CreateTempFile(dir_.Path(), "abc"), TFileError);
}

TEST_F(TempFileTest, OwnerDeletesUnlessReleased) {
  std::string kept;
  std::string removed;
  {
    TTempFile a(CreateTempFile(dir_.Path(), "a"));
    TTempFile b(CreateTempFile(dir_.Path(), "b"));
    removed = a.Name();
    // Release empties b, so its destructor at the end of the block keeps the file.
    kept = b.Release();
    EXPECT_TRUE(b.Empty());
  }
  EXPECT_FALSE(test::Exists(removed));
  EXPECT_TRUE(test::Exists(kept));
}

TEST_F(TempFileTest, MovesKeepOneOwner) {
  TTempFile a(CreateTempFile(dir_.Path(), "a"));
  const std::string first = a.Name();
  // The moved-from owner is left empty, so only b deletes the first file.
  TTempFile b(std::move(a));
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(first, b.Name());
  TTempFile c(CreateTempFile(dir_.Path(), "c"));
  const std::string second = c.Name();
  c = std::move(b);  // c's own file goes
  EXPECT_FALSE(test::Exists(second));
  EXPECT_TRUE(test::Exists(first));
  // Remove deletes the file now and empties c, so its destructor has nothing left to delete.
  c.Remove();
  EXPECT_FALSE(test::Exists(first));
  EXPECT_TRUE(c.Empty());
}

}  // namespace
}  // namespace salvor
