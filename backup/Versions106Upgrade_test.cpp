// Versions written before the catalogue was packed (archive version 106) stay: a run of the
// program that writes 107 takes them as kept sets, holds the contents they hold instead of
// storing them again, and every version, old and new, restores its own tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/KeptHolders.h"
#include "archive/TArchiveReader.h"
#include "backup/TBackupEngine.h"
#include "history/ArchiveVersions.h"
#include "history/NeededSets.h"
#include "platform/IniFile.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoredTree.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

using TTree = std::map<std::string, std::string>;

// Where the two 106 versions of tests/data/versions106 were made from (see its README).
constexpr const char* kFixtureSource = "/tmp/salvor-fixture-106/src";

// The tree of the fixture's second run: its first run had "primeira versão" in texto.txt.
TTree FixtureTree(const std::string& texto) {
  TTree tree;
  tree["/texto.txt"] = texto;
  std::string dados;
  for (int i = 0; i < 20000; ++i) dados += "linha " + std::to_string(i) + "\n";
  tree["/dados.bin"] = dados;
  tree["/igual-1.txt"] = std::string(5000, 'i');
  tree["/igual-2.txt"] = std::string(5000, 'i');
  for (int i = 0; i < 70; ++i) {
    tree["/cartas/c" + std::to_string(i) + ".txt"] =
        "Caro cliente " + std::to_string(i) + ", segue a fatura do mês. " +
        std::string(static_cast<size_t>(1200 + i), 'z');
  }
  return tree;
}

class Versions106UpgradeTest : public TUmaskBackupTest {
 protected:
  void SetUp() override {
    TUmaskBackupTest::SetUp();
    fs::create_directories(Out());
    for (const auto& entry : fs::directory_iterator(std::string(SALVOR_TEST_DATA_DIR) + "/versions106")) {
      if (entry.path().extension() == ".md") continue;
      fs::copy_file(entry.path(), fs::path(Out()) / entry.path().filename());
    }
  }
  // Restores the version into target and lists what came back below the tree it was made from.
  TTree Restored(const std::string& first_volume, const std::string& from) {
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    EXPECT_TRUE(engine.OpenArchive(first_volume, rmRestore));
    engine.SetTarget(root_ / "alvo");
    engine.Execute();
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    TTree tree;
    const fs::path below = fs::path(root_ / "alvo") / from.substr(1);
    for (const auto& entry : fs::recursive_directory_iterator(below)) {
      if (entry.is_regular_file()) {
        tree["/" + fs::relative(entry.path(), below).string()] = ReadFile(entry.path());
      }
    }
    fs::remove_all(root_ / "alvo");
    return tree;
  }
};

TEST_F(Versions106UpgradeTest, TheFirst107RunHoldsWhatThe106VersionsHold) {
  const std::vector<TArchiveVersion> before = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(before.size(), 2u);
  const std::optional<TSetManifest> manifest = ClaimedManifest(before[0].first_volume);
  ASSERT_TRUE(manifest.has_value());
  const TTree second = FixtureTree("segunda versão");
  for (const auto& [path, contents] : second) {
    fs::create_directories(fs::path(Src(path)).parent_path());
    WriteFile(Src(path), contents);
  }
  TDefinitionRecipe recipe = Recipe();
  recipe.sections[0].recurse = -1;
  recipe.format = "full";
  recipe.keep.last = 5;
  WriteDefinition(DefinitionFile(), recipe);
  {
    TIniFile ini(DefinitionFile());
    ini.WriteString("Info", "Id", manifest->definition_id);
    ini.Commit();
  }
  TRecordingView view;
  TBackupEngine engine(view);
  engine.SetHistoryClock([] { return int64_t{1900000000}; }, UtcCalendar());
  ASSERT_EQ(RunDefinitionFile(engine), "");

  const std::vector<TArchiveVersion> after = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(after.size(), 3u);
  TArchiveReader in(Out("COPIA.ZPV"));
  TMyBackup catalogue;
  TArchiveHeader header;
  ASSERT_TRUE(ReadCatalogue(in, catalogue, header));
  EXPECT_EQ(header.version, kArchiveVersion107);
  // Every content is one a 106 set holds: the new set stores none of them.
  int32_t files = 0, held = 0;
  for (const auto& section : catalogue.Sections) {
    for (int32_t j = 0; j < section->FileCount; ++j, ++files) {
      held += section->GetFile(j).Compressed == kHeldContent ? 1 : 0;
    }
  }
  EXPECT_EQ(files, static_cast<int32_t>(second.size()));
  EXPECT_EQ(held, files);
  EXPECT_EQ(NeedsOf(after, 0).sets.size(), 2u);
  EXPECT_EQ(NeedsOf(after, 0).missing, 0);

  EXPECT_EQ(Restored(after[0].first_volume, Src()), second);
  EXPECT_EQ(Restored(after[1].first_volume, kFixtureSource), second);
  EXPECT_EQ(Restored(after[2].first_volume, kFixtureSource), FixtureTree("primeira versão"));
}

}  // namespace
}  // namespace salvor::test
