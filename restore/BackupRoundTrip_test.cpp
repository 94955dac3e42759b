// Archives made by the backup engine restore to identical bytes and times: a tree in one file,
// three fixed-size volumes, and volumes on diskettes in drive A:.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "backup/TBackupEngine.h"
#include "definitions/TMyBackup.h"
#include "integrity/CheckFile.h"
#include "platform/Errors.h"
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
                     int32_t vol_sizes, TQuietBackupView& view,
                     const std::string& label = "COPIA") {
    TMyBackup d;
    d.SetTitle("Teste");
    d.SetLabel(label);
    d.SetDestination(destination);
    d.SetOptions(options);
    d.SetVolSizes(vol_sizes);
    d.Definitions.Add({src, "*.*", "", -1, 0, ""});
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

TEST_F(BackupRoundTripTest, AFileWhoseContentDiffersFromItsChecksumFailsAlone) {
  MakeTree(At("src"));
  TQuietBackupView bview;
  const std::string first = Backup(At("src"), At("dest"), 2 | 4, 1440, bview);
  // The check file says texto.txt held other bytes: what the archive gives back is not the file.
  TCheckData check = ReadCheckFile(CheckFileName(first));
  int changed = 0;
  for (TEntryCheck& entry : check.entries) {
    if (entry.name == "texto.txt") entry.content[0] ^= 1, ++changed;
  }
  ASSERT_EQ(changed, 1);
  WriteFile(CheckFileName(first), EncodeCheckFile(check));
  fs::rename(At("src"), At("orig"));

  EXPECT_EQ(Restore(first), "Erro!");
  ASSERT_EQ(engine_.FailedCount(), 1);
  EXPECT_EQ(engine_.FailedFiles()[0].name, At("src/texto.txt"));
  EXPECT_FALSE(Exists(At("src/texto.txt")));
  fs::remove(At("orig/texto.txt"));
  ExpectSameTree(At("orig"), At("src"));
  EXPECT_TRUE(TempLeftovers().empty());
  for (const auto& entry : fs::directory_iterator(At("src"))) {
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
  }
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
  EXPECT_EQ(ListDir(At("dest")), (std::vector<std::string>{"COPIA.002", "COPIA.003", "COPIA.ZPC",
                                                           "COPIA.ZPM", "COPIA.ZPV"}));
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
  ASSERT_GE(volumes.size(), 5u);  // .keep, the check file and at least three volumes
  fs::rename(At("src"), At("orig"));

  view_.on_diskette = [&](int32_t k) { put_in("COPIA." + VolumeExtension(k)); };
  EXPECT_EQ(Restore(pile + "/COPIA.ZPV"), "Terminado");
  unsetenv("SALVOR_DRIVE_A");
  EXPECT_EQ(view_.diskettes_asked.size(), volumes.size() - 2);
  ExpectSameTree(At("orig"), At("src"));
  (void)first;
}

// Drive A: as a directory and a pile beside it: taking a diskette out moves its files to the
// pile, putting diskette k in brings its volume back.
class TDisketteDrive {
 public:
  explicit TDisketteDrive(std::string root) : drive_(root + "/A"), pile_(root + "/pilha") {
    WriteFile(drive_ + "/.keep", "");
    WriteFile(pile_ + "/.keep", "");
    setenv("SALVOR_DRIVE_A", drive_.c_str(), 1);
  }
  ~TDisketteDrive() { unsetenv("SALVOR_DRIVE_A"); }
  void TakeOut() const {
    for (const auto& n : ListDir(drive_)) {
      if (n != ".keep") fs::rename(drive_ + "/" + n, pile_ + "/" + n);
    }
  }
  void PutIn(const std::string& name) const {
    TakeOut();
    fs::rename(pile_ + "/" + name, drive_ + "/" + name);
  }
  // The backup's answer to its prompts: a fresh diskette, diskette 1 again at the end.
  void Serve(TQuietBackupView& view, const std::string& first) const {
    view.on_ask = [this, first](const std::string& text) {
      if (text.rfind("Re-introduza", 0) == 0) {
        PutIn(first);
      } else {
        TakeOut();
      }
    };
  }
  const std::string& Drive() const { return drive_; }
  const std::string& Pile() const { return pile_; }

 private:
  std::string drive_, pile_;
};

TEST_F(BackupRoundTripTest, DisketteLabelIsRefusedUnlessTheChosenVersionStoresItWhole) {
  const struct {
    std::string label, file;
    int32_t version;
    bool refused;
  } cases[] = {
      // Eight bytes in Windows-1252, nine in UTF-8: whole in 102, cut in 103.
      {T("Cópia123"), "dados.txt", 102, false},
      {T("Cópia123"), T("Фото.txt"), 103, true},
      {T("Cópia12"), T("Фото.txt"), 103, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + " " + c.file);
    const std::string base = At("caso" + std::to_string(++n));
    const std::string src = base + "/src";
    WriteFile(src + "/" + c.file, RandomBytes(30000, 4));
    TDisketteDrive drive(base);
    TQuietBackupView bview;
    drive.Serve(bview, c.label + ".ZPV");
    TMyBackup d;
    d.SetLabel(c.label);
    d.SetDestination("A:");
    d.SetOptions(1 | 16);
    d.SetVolSizes(12);
    d.Definitions.Add({src, "*.*", "", -1, 0, ""});
    d.Save(base + "/def.zdf");
    TBackupEngine backup(bview);
    ASSERT_TRUE(backup.Open(base + "/def.zdf"));
    if (c.refused) {
      try {
        backup.Run();
        ADD_FAILURE() << "not refused";
      } catch (const TRefusedError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(T("A etiqueta \"") + c.label + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(T("ocupa 9 bytes no formato Compatível")), std::string::npos) << text;
        EXPECT_NE(text.find(T("só guarda 8 bytes")), std::string::npos) << text;
      }
      EXPECT_FALSE(backup.Completed());
      drive.TakeOut();
      EXPECT_EQ(ListDir(drive.Pile()), std::vector<std::string>{".keep"}) << "nothing written";
      continue;
    }
    backup.Run();
    ASSERT_TRUE(backup.Completed());
    drive.TakeOut();
    const std::string first = drive.Pile() + "/" + c.label + ".ZPV";
    const std::string header = ReadFile(first);
    EXPECT_EQ(header.substr(4, 4), "010" + std::to_string(c.version % 10));
    ASSERT_GE(ListDir(drive.Pile()).size(), 4u) << "three volumes at least";
    fs::rename(src, base + "/orig");

    // Each diskette is put in only when asked for, by the name the header keeps.
    TRestoreRecorder view;
    TRestoreEngine restore(view);
    view.on_diskette = [&](int32_t k) {
      drive.PutIn(c.label + "." + VolumeExtension(k));
      if (view.diskettes_asked.size() > 20) view.diskette_answers = {false};  // then cancel
    };
    ASSERT_TRUE(restore.OpenArchive(first, rmRestore));
    restore.Execute();
    EXPECT_EQ(view.FinalStage(), "Terminado");
    EXPECT_LE(view.diskettes_asked.size(), 20u) << "asked for ever";
    ExpectSameTree(base + "/orig", src);
  }
}

TEST_F(BackupRoundTripTest, ALinkWithADiskettesVolumeNameIsNotTheVolume) {
  WriteFile(At("src/dados.bin"), RandomBytes(30000, 6));
  TDisketteDrive drive(At(""));
  TQuietBackupView bview;
  drive.Serve(bview, "COPIA.ZPV");
  const std::string first = Backup(At("src"), "A:", 1 | 16, 12, bview);
  drive.TakeOut();
  fs::rename(At("src"), At("orig"));

  // Diskette 2 holds at first only a link to its volume elsewhere; asked again, the real one.
  const std::string link = drive.Drive() + "/COPIA.002";
  int asked_for_2 = 0;
  view_.on_diskette = [&](int32_t k) {
    if (k == 2 && asked_for_2++ == 0) {
      drive.TakeOut();
      fs::create_symlink(drive.Pile() + "/COPIA.002", link);
      return;
    }
    if (k == 2) fs::remove(link);
    drive.PutIn("COPIA." + VolumeExtension(k));
  };
  EXPECT_EQ(Restore(drive.Pile() + "/COPIA.ZPV"), "Terminado");
  EXPECT_EQ(view_.errors, std::vector<std::string>{T("Nesta diskette, ") + link +
                                                   T(" é uma ligação simbólica e não o volume 2: "
                                                     "não é lido.")});
  EXPECT_EQ(asked_for_2, 2);
  ExpectSameTree(At("orig"), At("src"));
  (void)first;
}

}  // namespace
}  // namespace salvor::test
