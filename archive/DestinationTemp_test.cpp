// Temporary files of a backup in its destination: their names, and the removal of those that a
// killed run left, which never touches another file or a live run's temporary.
#include "archive/DestinationTemp.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

// A name is a temporary only with the label's exact case, the ".~" mark, one to eight uppercase
// hex digits and the exact ".TMP" suffix.
TEST(DestinationTempTest, NamesAreTheLabelsOwn) {
  const struct {
    const char* name;
    const char* label;
    bool is_temp;
  } cases[] = {
      {"COPIA.~1A2B.TMP", "COPIA", true},
      {"COPIA.~0.TMP", "COPIA", true},
      {"COPIA.~FFFFFFFF.TMP", "COPIA", true},
      {"COPIA.~123456789.TMP", "COPIA", false},  // more digits than are ever made
      {"COPIA.~.TMP", "COPIA", false},
      {"COPIA.~1a2b.TMP", "COPIA", false},
      {"COPIA.~1A2B.tmp", "COPIA", false},
      {"copia.~1A2B.TMP", "COPIA", false},
      {"COPIA.ZPV", "COPIA", false},
      {"COPIA.~1A2B.TMP.ZPV", "COPIA", false},
      {"OUTRA.~1A2B.TMP", "COPIA", false},
      {"COPIA.~1.~2.TMP", "COPIA", false},
      {"COPIA.~1.~2.TMP", "COPIA.~1", true},
      {"ZDF1A2B.TMP", "COPIA", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDestinationTemp(c.name, c.label), c.is_temp) << c.name << " / " << c.label;
  }
}

// Two creations in one directory must draw distinct names, and the first one's lock is still held
// while the second is made.
TEST(DestinationTempTest, CreatedNamesAreRecognisedAndLocked) {
  TTempDir dir;
  const TDestinationTemp temp = CreateDestinationTemp(dir.Path(), "COPIA");
  EXPECT_TRUE(FileExists(temp.name));
  EXPECT_TRUE(IsDestinationTemp(NameOf(temp.name), "COPIA"));
  EXPECT_TRUE(TFileLock::Held(temp.name));
  const TDestinationTemp other = CreateDestinationTemp(dir.Path(), "COPIA");
  EXPECT_NE(other.name, temp.name);
}

TEST(DestinationTempTest, LeftoversOfTheLabelGoAndNothingElse) {
  TTempDir dir;
  // Each of these is close to a temporary name but fails one rule (another label, lowercase,
  // non-hex digits, an extra suffix), so all must survive.
  const std::vector<std::string> kept = {"COPIA.ZPV",     "COPIA.002",        "OUTRA.~1F.TMP",
                                         "ZDF1A2B.TMP",   "COPIA.~xyz.TMP",   "notas.txt",
                                         "copia.~2E.TMP", "COPIA.~2E.TMP.bak"};
  for (const auto& name : kept) WriteFile(dir / name, "fica");
  WriteFile(dir / "COPIA.~1F.TMP", "de uma cópia morta");
  WriteFile(dir / "COPIA.~ABCDEF.TMP", "de outra");
  const TDestinationTemp live = CreateDestinationTemp(dir.Path(), "COPIA");

  // The two unlocked leftovers go, and the live run's file stays because its lock is held, so the
  // listing is the kept files plus the live one.
  EXPECT_EQ(RemoveLeftovers(dir.Path(), "COPIA"), 2);
  std::vector<std::string> expected = kept;
  expected.push_back(NameOf(live.name));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDir(dir.Path()), expected);
  // A directory that does not exist yields zero instead of an error.
  EXPECT_EQ(RemoveLeftovers(dir.Path() + "/em-falta", "COPIA"), 0);
}

}  // namespace
}  // namespace salvor::test
