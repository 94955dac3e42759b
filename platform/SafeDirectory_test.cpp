// Directories walked below a root without following links.
#include "platform/SafeDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/TByteFile.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// The layout has a link below the root that escapes to outside, a user-made link used as a root,
// and a dangling link. Each case must either walk and write F, or throw naming the exact link.
TEST(SafeDirectory, NeverWalksThroughALinkBelowTheRoot) {
  test::TTempDir dir;
  test::WriteFile(dir / "outside/.keep", "");
  test::WriteFile(dir / "root/real/.keep", "");
  test::WriteFile(dir / "chosen/.keep", "");
  // The target is relative to root/real, so the link points at dir/outside.
  ASSERT_EQ(::symlink("../outside", (dir / "root/real/link").c_str()), 0);
  ASSERT_EQ(::symlink("chosen", (dir / "userlink").c_str()), 0);
  // If the walk followed this dangling link, create would make root/nowhere. The check after the
  // loop shows that never happened.
  ASSERT_EQ(::symlink("nowhere", (dir / "root/dangling").c_str()), 0);
  struct TCase {
    std::string root, rest;
    std::string link;  // the link named by the refusal; "" when the walk must succeed
  } cases[] = {
      {dir / "root", "real/link", dir / "root/real/link"},
      {dir / "root", "real/link/deeper", dir / "root/real/link"},
      {dir / "root", "dangling/x", dir / "root/dangling"},
      {dir / "root", "real/new/newer", ""},
      {dir / "userlink", "made", ""},  // the root itself may be a link
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rest);
    try {
      TSafeDirectory opened(c.root, c.rest, true);
      // A case that expects a refusal fails the test if it gets this far.
      EXPECT_EQ(c.link, "");
      TByteFile file;
      opened.CreateNewFile("T.TMP", file);
      file.Write("abc", 3);
      file.Close();
      opened.Rename("T.TMP", "F");
      EXPECT_EQ(test::ReadFile(c.root + "/" + c.rest + "/F"), "abc");
    } catch (const TLinkInPathError& e) {
      EXPECT_EQ(e.LinkName(), c.link);
    }
  }
  // Only .keep is left in outside, so no write went through the escaping link.
  EXPECT_EQ(test::ListDir(dir / "outside"), std::vector<std::string>{".keep"});
  EXPECT_FALSE(test::Exists(dir / "root/nowhere"));
  // ".." is refused as an invalid name, not as a link.
  EXPECT_THROW(TSafeDirectory(dir / "root", "real/../..", true), TFileError);
}

// F is a link to a file outside the root. Creating F must refuse it. Renaming over F must replace
// the link itself, so the outside file keeps "old".
TEST(SafeDirectory, RenameReplacesALinkAtTheNameWithoutFollowingIt) {
  test::TTempDir dir;
  test::WriteFile(dir / "outside/victim", "old");
  test::WriteFile(dir / "root/.keep", "");
  ASSERT_EQ(::symlink("../outside/victim", (dir / "root/F").c_str()), 0);
  TSafeDirectory opened(dir / "root", "", false);
  // The result is -1 because F is a link, even though its target is a regular file.
  EXPECT_EQ(opened.RegularFileMode("F"), -1);
  EXPECT_THROW(
      {
        TByteFile file;
        opened.CreateNewFile("F", file);  // an existing link is never opened
      },
      TFileError);
  TByteFile file;
  opened.CreateNewFile("T.TMP", file);
  file.Write("new", 3);
  file.Close();
  opened.Rename("T.TMP", "F");
  EXPECT_EQ(test::ReadFile(dir / "outside/victim"), "old");
  EXPECT_EQ(test::ReadFile(dir / "root/F"), "new");
  EXPECT_TRUE(opened.Remove("F"));
  // The second removal finds nothing and gives false.
  EXPECT_FALSE(opened.Remove("F"));
}

}  // namespace
}  // namespace salvor
