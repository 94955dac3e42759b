// Archives made by the backup engine restore to identical bytes and times: a tree in one file,
// three fixed-size volumes, and volumes on diskettes in drive A:.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "backup/TBackupEngine.h"
#include "definitions/TMyBackup.h"
#include "platform/FileSystem.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

// The backup's view: quiet, answers OK, lets a test act at each diskette prompt.
class TQuietBackupView : public TBackupView {
 public:
  std::function<void(const std::string&)> on_ask;
  std::vector<std::string> errors;
  void SetRunning(bool) override {}
  void SetGroupText(const std::string&) override {}
  void SetStage(const std::string&) override {}
  void SetCurrentFile(const std::string&) override {}
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t) override {}
  void SetSectionCounter(int32_t, int32_t) override {}
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  void ShowDefinition(const TMyBackup&) override {}
  bool DetailsShown() override { return false; }
  bool FormatWanted() override { return false; }
  bool AskDiskette(const std::string& text) override {
    if (on_ask) on_ask(text);
    return true;
  }
  bool ConfirmCancel() override { return true; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ProcessEvents() override {}
};

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// The two trees hold the same files with the same bytes and the same (DOS) times.
void ExpectSameTree(const std::string& original, const std::string& restored) {
  const auto files = FilesBelow(original);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(FilesBelow(restored), files);
  for (const auto& f : files) {
    EXPECT_EQ(ReadFile(restored + "/" + f), ReadFile(original + "/" + f)) << f;
    EXPECT_EQ(FileDosTime(FromUtf8(restored + "/" + f)), FileDosTime(FromUtf8(original + "/" + f)))
        << f;
  }
}

class BackupRoundTripTest : public RestoreFixture {
 protected:
  // A tree with nested directories, empty files, a file over 100 KB and accented names.
  void MakeTree(const std::string& root, size_t big = 150000) {
    WriteFile(root + "/a.txt", "alfa\n");
    WriteFile(root + "/vazio", "");
    WriteFile(root + "/grande.bin", RandomBytes(big, 1));
    WriteFile(root + "/texto.txt", Content(120000, 2));
    WriteFile(root + "/" + "Secção ação.txt", "acentos");
    WriteFile(root + "/sub/b.txt", "beta");
    WriteFile(root + "/sub/vazio2", "");
    WriteFile(root + "/sub/fundo/mais/c.dat", RandomBytes(3000, 3));
    WriteFile(root + "/" + "Ç/é.txt", "e");
  }

  // Writes a definition of one recursive section over src and runs it; returns the first
  // volume.
  std::string Backup(const std::string& src, const std::string& destination, int32_t options,
                     int32_t vol_sizes, TQuietBackupView& view) {
    TMyBackup d;
    d.SetTitle("Teste");
    d.SetLabel("COPIA");
    d.SetDestination(destination);
    d.SetOptions(options);
    d.SetVolSizes(vol_sizes);
    d.Definitions.Add({src, "*.*", "", -1});
    d.Save(At("def.zdf"));
    TBackupEngine engine(view);
    EXPECT_TRUE(engine.Open(At("def.zdf")));
    engine.Run();
    EXPECT_TRUE(engine.Completed());
    return engine.FirstVolumeName();
  }

  std::string Restore(const std::string& first_volume) {
    EXPECT_TRUE(engine_.OpenArchive(first_volume, rmRestore));
    engine_.Execute();
    return view_.FinalStage();
  }
};

TEST_F(BackupRoundTripTest, TreeInOneFile) {
  MakeTree(At("src"));
  TQuietBackupView bview;
  const std::string first = Backup(At("src"), At("dest"), 2 | 4, 1440, bview);
  ASSERT_TRUE(Exists(first));
  // In place: the tree is gone, the restore puts it back.
  fs::rename(At("src"), At("orig"));
  EXPECT_EQ(Restore(first), "Terminado");
  ExpectSameTree(At("orig"), At("src"));
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(BackupRoundTripTest, MovedFirstSectionAndTarget) {
  MakeTree(At("src"));
  TQuietBackupView bview;
  const std::string first = Backup(At("src"), At("dest"), 2 | 4, 1440, bview);
  ASSERT_TRUE(engine_.OpenArchive(first, rmRestore));
  engine_.MoveFirstSection(At("movida"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  ExpectSameTree(At("src"), At("movida"));

  engine_.SetTarget(At("alvo"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  ExpectSameTree(At("src"), At("alvo") + At("src"));
}

TEST_F(BackupRoundTripTest, ThreeFixedSizeVolumes) {
  MakeTree(At("src"), 60000);
  fs::remove(At("src/texto.txt"));
  TQuietBackupView bview;
  const std::string first = Backup(At("src"), At("dest"), 2 | 16, 30, bview);
  EXPECT_EQ(ListDir(At("dest")), (std::vector<std::string>{"COPIA.002", "COPIA.003", "COPIA.ZPV"}));
  fs::rename(At("src"), At("orig"));
  EXPECT_EQ(Restore(first), "Terminado");
  EXPECT_EQ(engine_.VolumeCount(), 3);
  ExpectSameTree(At("orig"), At("src"));
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(BackupRoundTripTest, DisketteVolumes) {
  MakeTree(At("src"), 50000);
  fs::remove(At("src/texto.txt"));
  const std::string drive = At("A");
  const std::string pile = At("pilha");
  WriteFile(drive + "/.keep", "");
  WriteFile(pile + "/.keep", "");
  setenv("SALVOR_DRIVE_A", drive.c_str(), 1);
  // Taking the diskette out moves its files to the pile; putting diskette k in brings its
  // volume back.
  auto take_out = [&] {
    for (const auto& n : ListDir(drive)) {
      if (n != ".keep") fs::rename(drive + "/" + n, pile + "/" + n);
    }
  };
  auto put_in = [&](const std::string& name) {
    take_out();
    fs::rename(pile + "/" + name, drive + "/" + name);
  };
  TQuietBackupView bview;
  bview.on_ask = [&](const std::string& text) {
    if (text.rfind("Re-introduza", 0) == 0) {
      put_in("COPIA.ZPV");
    } else {
      take_out();
    }
  };
  const std::string first = Backup(At("src"), "A:", 1 | 16, 25, bview);
  take_out();
  const auto volumes = ListDir(pile);
  ASSERT_GE(volumes.size(), 4u);  // .keep and at least three volumes
  fs::rename(At("src"), At("orig"));

  view_.on_diskette = [&](int32_t k) { put_in("COPIA." + VolumeExtension(k)); };
  EXPECT_EQ(Restore(pile + "/COPIA.ZPV"), "Terminado");
  unsetenv("SALVOR_DRIVE_A");
  EXPECT_EQ(view_.diskettes_asked.size(), volumes.size() - 1);
  ExpectSameTree(At("orig"), At("src"));
  (void)first;
}

}  // namespace
}  // namespace salvor::test
