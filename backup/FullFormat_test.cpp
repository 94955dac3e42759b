// The full format (Format=full): version 105, files that zstd does not shrink stored as they are,
// restored and verified whole; the key read and saved.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "platform/IniFile.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/RestoredTree.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

// Bytes that no codec shrinks.
std::string Noise(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
  return bytes;
}

class FullFormatTest : public TUmaskBackupTest {
 protected:
  TDefinitionRecipe FullRecipe() const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections[0].recurse = -1;
    return recipe;
  }
  // Writes the definition with Format=full and runs it.
  std::string BackupFull(TRecordingView& view) {
    WriteDefinition(DefinitionFile(), FullRecipe());
    TIniFile ini(DefinitionFile());
    ini.WriteString("Info", "Format", "full");
    ini.Commit();
    TBackupEngine engine(view);
    return RunDefinitionFile(engine);
  }
};

TEST_F(FullFormatTest, IncompressibleFilesAreStoredAsTheyAreAndComeBackWhole) {
  const struct {
    const char* name;
    std::string content;
    int mode;
    bool raw;  // stored as it is
  } files[] = {
      {"foto.jpg", Noise(300000, 3), 0644, true},
      {"texto.txt", std::string(50000, 'a') + "fim", 0644, false},
      {"curto", "abc", 0600, true},  // a frame of three bytes is longer than they are
      {"vazio", "", 0644, true},     // an entry of no bytes
      {"sub/script.sh", "#!/bin/sh\n" + std::string(2000, '#'), 0755, false},
      {"sub/ruido.bin", Noise(kLzssBlockSize + 17, 9), 0640, true},
  };
  for (const auto& f : files) {
    WriteFile(Src(f.name), f.content);
    ASSERT_EQ(::chmod(Src(f.name).c_str(), static_cast<mode_t>(f.mode)), 0);
  }
  TRecordingView view;
  ASSERT_EQ(BackupFull(view), "");
  ASSERT_EQ(view.versions.size(), 1u);
  EXPECT_EQ(view.versions[0].substr(0, 3), "105");
  EXPECT_TRUE(view.warnings.empty()) << view.warnings[0];
  const std::string archive = ReadFile(Out("COPIA.ZPV"));
  EXPECT_EQ(archive.substr(0, 8), "ZDFK0105");
  EXPECT_EQ(archive.substr(archive.size() - 8), "ZDFK0105");

  TRestoreRecorder restore_view;
  TRestoreEngine engine(restore_view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  EXPECT_EQ(engine.Version(), 105);
  const TMyBackup& catalogue = engine.Catalogue();
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    bool found = false;
    for (const auto& section : catalogue.Sections) {
      for (int32_t j = 0; j < section->FileCount; ++j) {
        const TFileItem item = section->GetFile(j);
        if (section->Path + "/" + item.Name != Src(f.name)) continue;
        found = true;
        EXPECT_EQ(item.Compressed == kStoredRaw, f.raw);
        if (f.raw) {
          EXPECT_EQ(item.StoredSize, item.Size);
        }
      }
    }
    EXPECT_TRUE(found);
  }
  std::vector<TRestoredFile> restored;
  for (const auto& f : files) restored.push_back({Src(f.name), f.content, f.mode});
  ExpectRestoredWhole(engine, restore_view, root_ / "alvo", restored);

  TRestoreRecorder verify_view;
  TArchiveVerifier verifier(verify_view);
  const TVerifyReport report = verifier.Verify(Out("COPIA.ZPV"));
  EXPECT_TRUE(report.problems.empty()) << report.problems[0];
  EXPECT_EQ(report.files_checked, static_cast<int32_t>(std::size(files)));
}

TEST_F(FullFormatTest, RandomDataCostsAtMostOnePercentMoreThanItsBytes) {
  const std::string noise = Noise(2 * 1024 * 1024, 11);
  WriteFile(Src("filme.mp4"), noise);
  TRecordingView view;
  ASSERT_EQ(BackupFull(view), "");
  const int64_t archive = static_cast<int64_t>(ReadFile(Out("COPIA.ZPV")).size());
  EXPECT_LE(archive, static_cast<int64_t>(noise.size()) * 101 / 100 + 100 * 1024);
  EXPECT_GE(archive, static_cast<int64_t>(noise.size()));
}

TEST_F(FullFormatTest, FolderModesAndTimesComeBackAfterTheirFiles) {
  const struct {
    const char* dir;  // below src/
    int mode;
    int64_t time;
  } dirs[] = {{"", 0750, 1400000000},
              {"privada", 0710, 1500000000},
              {"privada/chaves", 0700, 1550000000},
              {"so-leitura", 0555, 1600000000},
              {"vazia", 0705, 1650000000}};
  WriteFile(Src("privada/chaves/id"), "chave");
  WriteFile(Src("so-leitura/leia.txt"), "leia");
  std::filesystem::create_directories(Src("vazia"));
  for (int i = static_cast<int>(std::size(dirs)) - 1; i >= 0; --i) {
    const std::string path = Src(dirs[i].dir);
    ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(dirs[i].mode)), 0);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(dirs[i].time), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  TRecordingView view;
  ASSERT_EQ(BackupFull(view), "");
  EXPECT_TRUE(view.warnings.empty()) << view.warnings[0];

  TRestoreRecorder restore_view;
  TRestoreEngine engine(restore_view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  engine.SetTarget(root_ / "alvo");
  engine.Execute();
  ASSERT_EQ(restore_view.FinalStage(), "Terminado");
  const std::string restored = (root_ / "alvo") + Src();
  EXPECT_EQ(ReadFile(restored + "/privada/chaves/id"), "chave");
  EXPECT_EQ(ReadFile(restored + "/so-leitura/leia.txt"), "leia");
  for (const auto& d : dirs) {
    SCOPED_TRACE(d.dir);
    struct stat st {};
    ASSERT_EQ(::stat((restored + "/" + d.dir).c_str(), &st), 0);
    EXPECT_EQ(static_cast<int>(st.st_mode & 07777), d.mode);
    EXPECT_EQ(st.st_mtime, d.time);
  }
  // The test's own directories are its to remove.
  for (const std::string& base : {Src(), restored}) {
    for (const auto& d : dirs) ::chmod((base + "/" + d.dir).c_str(), 0755);
  }
}

TEST_F(FullFormatTest, FormatKeyIsReadAndSaved) {
  const struct {
    std::string line;  // in [Info]
    std::string format;
    std::string saved;  // the line Save writes back; "" when none
  } cases[] = {
      {"", "auto", ""},
      {"Format=full\n", "full", "Format=full"},
      {"Format=FULL\n", "full", "Format=full"},
      {"Format=auto\n", "auto", "Format=auto"},
      {"Format=completo\n", "auto", "Format=auto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string file = DefinitionFile();
    WriteFile(file, "[Info]\nTitle=T\n" + c.line + "Sections=0\n");
    TMyBackup definition;
    definition.Load(file);
    EXPECT_EQ(definition.Format, c.format);
    definition.Save(file);
    const std::string bytes = TIniFile(file).Bytes();
    if (c.saved.empty()) {
      EXPECT_EQ(bytes.find("Format="), std::string::npos) << bytes;
    } else {
      EXPECT_NE(bytes.find(c.saved), std::string::npos) << bytes;
    }
  }
}

}  // namespace
}  // namespace salvor::test
