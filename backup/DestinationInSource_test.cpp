// A destination inside the backed-up tree: what a killed run of the label left there is removed
// before the list is built, and the archive set of the definition itself (its volumes, its
// temporaries, its commit's journal and old files) is never a file of the backup.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "definitions/ArchiveSetNames.h"
#include "definitions/TMyBackup.h"
#include "platform/FileSystem.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

class DestinationInSourceTest : public TBackupTest {
 protected:
  // The names of the files that the last run of engine stored, in order.
  static std::vector<std::string> StoredNames(const TBackupEngine& engine) {
    std::vector<std::string> names;
    const TMyBackup& definition = *engine.Definition();
    for (int32_t i = 0; i < definition.SectionCount(); ++i) {
      const TBackupSection& section = *definition.Section(i);
      for (int32_t j = 0; j < section.FileCount; ++j) names.push_back(section.GetFile(j).Name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DestinationInSourceTest, OwnArchiveAndLeftoversAreNeverListed) {
  struct TCase {
    const char* name;
    int32_t options;
    int32_t vol_sizes;
  };
  for (const TCase& c : {TCase{"single file", 6, 1440}, TCase{"volumes", 2 + 16, 1}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Src());
    std::filesystem::create_directories(Src());
    WriteFile(Src("a.txt"), std::string(2500, 'a') + "fim");
    // Names that are not the archive set's: another label's archive, a look-alike text.
    WriteFile(Src("OUTRO.ZPV"), "outro");
    WriteFile(Src("COPIA.TXT"), "texto");
    WriteFile(Src("COPIA.001"), "um");
    TDefinitionRecipe recipe = Recipe();
    recipe.destination = Src();
    recipe.options = c.options;
    recipe.vol_sizes = c.vol_sizes;
    WriteDefinition(DefinitionFile(), recipe);
    const std::vector<std::string> expected = {"COPIA.001", "COPIA.TXT", "OUTRO.ZPV", "a.txt"};
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      // What a killed run left: a temporary of the archive, and one of a volume.
      WriteFile(Src("COPIA.~ABC.TMP"), "restos");
      WriteFile(Src("COPIA.~1F2E.TMP"), "restos");
      TRecordingView view;
      TBackupEngine engine(view);
      ASSERT_EQ(RunDefinitionFile(engine), "");
      EXPECT_EQ(StoredNames(engine), expected);
      EXPECT_FALSE(PathExists(Src("COPIA.~ABC.TMP")));
      EXPECT_FALSE(PathExists(Src("COPIA.~1F2E.TMP")));
      EXPECT_TRUE(FileExists(Src("COPIA.ZPV")));
      for (const auto& name : ListDir(Src())) {
        EXPECT_EQ(name.find(".~"), std::string::npos) << name;
      }
    }
  }
}

TEST(ArchiveSetNamesTest, NamesOfTheLabelsOwnSet) {
  struct TCase {
    const char* name;
    bool own;
  };
  const TCase cases[] = {
      {"COPIA.ZPV", true},         {"COPIA.002", true},        {"COPIA.999", true},
      {"COPIA.ZPC", true},         {"COPIA.ZPR", true},        {"COPIA.zpr", false},
      {"COPIA.~ABC.TMP", true},    {"COPIA.~12345678.TMP", true},
      {"COPIA.~COMMIT.TMP", true}, {"COPIA.~OLD1.TMP", true}, {"COPIA.~OLD9999.TMP", true},
      {"COPIA.001", false},        {"COPIA.000", false},       {"COPIA.TXT", false},
      {"COPIA.zpv", false},        {"COPIAS.ZPV", false},      {"OUTRO.ZPV", false},
      {"COPIA.~abc.TMP", false},   {"COPIA.~123456789.TMP", false},
      {"COPIA.~.TMP", false},      {"COPIA.~OLD.TMP", false},  {"COPIA.~OLD12345.TMP", false},
      {"COPIA.~COMMIT.TMPX", false}, {"COPIA", false},         {"COPIA.", false},
      // The manifest, and every file of a kept set; never a user's file of a dated name.
      {"COPIA.ZPM", true},         {"COPIA-20260301-100000.ZPM", true},
      {"COPIA-20260301-100000.ZPC", true}, {"COPIA-20260301-100000.ZPR", true},
      {"COPIA-20260301-100000.TXT", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsArchiveSetName(c.name, "COPIA"), c.own) << c.name;
}

}  // namespace
}  // namespace salvor::test
