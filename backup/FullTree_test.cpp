// A tree backed up whole in the full format: names that are not UTF-8 (an old disk's Latin-1
// names, of files and of directories) come back with their exact bytes and are shown with "\xHH";
// in auto they are left out and the warning says that the full format keeps them; empty folders,
// also those that hold only what the walk does not enter, come back with their modes and times.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "restore/CatalogueText.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/RestoredTree.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

using Strings = std::vector<std::string>;

class FullTreeTest : public TUmaskBackupTest {
 protected:
  // One recursive section over src/.
  TDefinitionRecipe TreeRecipe(const std::string& format) const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections[0].recurse = -1;
    recipe.format = format;
    return recipe;
  }
  static void SetStamp(const std::string& path, int mode, int64_t time) {
    ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(time), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  static Strings Sorted(Strings names) {
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Latin-1 names below src/: a file, a directory (a section of its own) and a file in it.
const struct {
  const char* path;  // below src/, as the file system holds it
  const char* shown;
  const char* content;
} kLatin1Files[] = {
    {"nome\xE9.txt", "nome\\xE9.txt", "primeiro"},
    {"f\xE9rias/praia\xE7.jpg", "praia\\xE7.jpg", "segundo"},
    {"f\xE9rias/ok.txt", "ok.txt", "terceiro"},
    {"normal/a\xFF", "a\\xFF", "quarto"},
};

TEST_F(FullTreeTest, NamesThatAreNotUtf8ComeBackWithTheirExactBytes) {
  for (const auto& f : kLatin1Files) WriteFile(Src(f.path), f.content);
  TRecordingView view;
  ASSERT_EQ(Backup(TreeRecipe("full"), view), "");
  EXPECT_TRUE(view.warnings.empty()) << view.warnings[0];

  TRestoreRecorder restore_view;
  TRestoreEngine engine(restore_view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  EXPECT_EQ(engine.Version(), 105);
  EXPECT_TRUE(engine.LeftOutWarnings().empty());
  // The catalogue holds the bytes; what is shown of them writes each byte that is not UTF-8 so.
  Strings paths, shown;
  for (const auto& section : engine.Catalogue().Sections) {
    for (int32_t j = 0; j < section->FileCount; ++j) {
      const TFileItem item = section->GetFile(j);
      paths.push_back(section->Path + "/" + item.Name);
      shown.push_back(FileColumns(item).name);
    }
  }
  Strings expected_paths, expected_shown;
  for (const auto& f : kLatin1Files) {
    expected_paths.push_back(Src(f.path));
    expected_shown.push_back(f.shown);
  }
  EXPECT_EQ(Sorted(paths), Sorted(expected_paths));
  EXPECT_EQ(Sorted(shown), Sorted(expected_shown));

  std::vector<TRestoredFile> restored;
  for (const auto& f : kLatin1Files) restored.push_back({Src(f.path), f.content});
  ExpectRestoredWhole(engine, restore_view, root_ / "alvo", restored);
  const std::string target = (root_ / "alvo") + Src();
  EXPECT_EQ(Sorted(ListDir(target)), Sorted({"f\xE9rias", "nome\xE9.txt", "normal"}));
  EXPECT_EQ(Sorted(ListDir(target + "/f\xE9rias")), Sorted({"ok.txt", "praia\xE7.jpg"}));

  TRestoreRecorder verify_view;
  const TVerifyReport report = TArchiveVerifier(verify_view).Verify(Out("COPIA.ZPV"));
  EXPECT_TRUE(report.problems.empty()) << report.problems[0];
  EXPECT_EQ(report.files_checked, static_cast<int32_t>(std::size(kLatin1Files)));
}

TEST_F(FullTreeTest, AutoLeavesSuchNamesOutAndSaysOnceThatTheFullFormatKeepsThem) {
  for (const auto& f : kLatin1Files) WriteFile(Src(f.path), f.content);
  TRecordingView view;
  ASSERT_EQ(Backup(TreeRecipe("auto"), view), "");
  ASSERT_EQ(view.versions.size(), 1u);
  EXPECT_EQ(view.versions[0], "102");
  const std::string kept = "; o formato Completo guarda os nomes que não são "
                           "UTF-8 válido";
  // In the walk's order: the files of src/, then its directories.
  const Strings expected = {
      "deixado de fora, nome que não é UTF-8 válido: " + Src("nome\\xE9.txt") + kept,
      "deixado de fora, nome que não é UTF-8 válido: " + Src("f\\xE9rias/"),
      "deixado de fora, nome que não é UTF-8 válido: " + Src("normal/a\\xFF")};
  EXPECT_EQ(view.warnings, expected);
  ASSERT_NE(view.summaries.size(), 0u);
  EXPECT_NE(view.summaries.back().find("3 itens deixados de fora."), std::string::npos)
      << view.summaries.back();
}

TEST_F(FullTreeTest, EmptyFoldersComeBackWithTheirModesAndTimes) {
  const struct {
    const char* dir;  // below src/
    int mode;
    int64_t time;
  } dirs[] = {
      {"vazia", 0750, 1400000000},
      {"funda", 0755, 1410000000},
      {"funda/a", 0700, 1420000000},
      {"funda/a/b", 0711, 1430000000},
      {"so-ocultas", 0755, 1440000000},  // holds only a hidden folder, not entered
      {"so-saltadas", 0705, 1450000000},  // holds only a folder SkipDirs names
      {"sem-txt", 0755, 1460000000},  // holds only files the masks do not choose
      {"vazia\xE9", 0751, 1470000000},
  };
  WriteFile(Src("a.txt"), "alfa");
  WriteFile(Src("so-ocultas/.oculta/x.txt"), "oculto");
  WriteFile(Src("so-saltadas/cache/y.txt"), "cache");
  WriteFile(Src("sem-txt/foto.jpg"), "jpeg");
  for (const auto& d : dirs) std::filesystem::create_directories(Src(d.dir));
  for (int i = static_cast<int>(std::size(dirs)) - 1; i >= 0; --i) {
    SetStamp(Src(dirs[i].dir), dirs[i].mode, dirs[i].time);
  }
  TDefinitionRecipe recipe = TreeRecipe("full");
  recipe.sections[0].include = "*.txt";
  recipe.skip_dirs = "cache";
  TRecordingView view;
  ASSERT_EQ(Backup(recipe, view), "");
  EXPECT_TRUE(view.warnings.empty()) << view.warnings[0];

  TRestoreRecorder restore_view;
  TRestoreEngine engine(restore_view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  ExpectRestoredWhole(engine, restore_view, root_ / "alvo", {{Src("a.txt"), "alfa"}});
  const std::string restored = (root_ / "alvo") + Src();
  for (const auto& d : dirs) {
    SCOPED_TRACE(d.dir);
    struct stat st {};
    ASSERT_EQ(::stat((restored + "/" + d.dir).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(static_cast<int>(st.st_mode & 07777), d.mode);
    EXPECT_EQ(st.st_mtime, d.time);
  }
  // What the walk did not enter does not come back, nor what the masks did not choose.
  EXPECT_TRUE(ListDir(restored + "/so-ocultas").empty());
  EXPECT_TRUE(ListDir(restored + "/so-saltadas").empty());
  EXPECT_TRUE(ListDir(restored + "/sem-txt").empty());
  for (const std::string& base : {Src(), restored}) {
    for (const auto& d : dirs) ::chmod((base + "/" + d.dir).c_str(), 0755);
  }
}

}  // namespace
}  // namespace salvor::test
