// Faults injected into real backup and restore runs through the file layer's seam: a full disk at
// every write boundary, a refused open at every open, a source file that goes away or shrinks, an
// archive or volume that cannot be created, an archive that cannot be put into place. After every
// failed backup: the error, no temporary file, the previous archive byte for byte and "LastDate"
// unchanged. A restore never leaves a partly written file under a final name.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/IniFile.h"
#include "restore/TArchiveVerifier.h"
#include "tests/reliability/ReliabilityFixture.h"

namespace salvor::test {
namespace {

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

class BackupFaultTest : public TReliabilityTest, public ::testing::WithParamInterface<TStorage> {
 protected:
  // Makes the previous archive, then changes the tree so that the next run would differ.
  void SetUp() override {
    TReliabilityTest::SetUp();
    ASSERT_EQ(MakeArchive(GetParam()), "");
    previous_ = Snapshot(Out());
    last_date_ = LastDateText(DefinitionFile());
    ASSERT_NE(last_date_, "");
    WriteFile(Src("novo.txt"), "um ficheiro novo");
  }

  // The error of a read-back of the new archive that failed with cause (the commit undone).
  bool ReadBackFailed(const std::string& error, const std::string& cause) const {
    return StartsWith(error, "A cópia gravada não se leu de volta (" + Out("COPIA.ZPV") + "): ") &&
           error.find(cause) != std::string::npos;
  }

  // What a failed run must leave: the destination and "LastDate" as they were, no temporary.
  void ExpectUntouched(const std::string& context) {
    EXPECT_EQ(Describe(Snapshot(Out())), Describe(previous_)) << context;
    EXPECT_EQ(LastDateText(DefinitionFile()), last_date_) << context;
    EXPECT_TRUE(ListDir(Tmp()).empty()) << context;
    EXPECT_TRUE(TempFilesIn(root_.Path()).empty()) << context << ": beside the definition";
  }

  // Puts the destination back after a run that completed.
  void Undo() {
    Reinstate(Out(), previous_);
    WriteProfileString(DefinitionFile(), "Info", "LastDate", last_date_);
  }

  TSnapshot previous_;
  std::string last_date_;
};

TEST_P(BackupFaultTest, DiskFullAtEveryWriteBoundary) {
  FaultPlan().log_writes = true;
  ASSERT_EQ(Run(), "");
  const std::vector<int64_t> budgets = WriteBoundaries(FaultPlan().write_log);
  int64_t total = 0;
  for (const int64_t count : FaultPlan().write_log) total += count;
  FaultPlan() = {};
  Undo();
  // The compressed copies of these small files stay in memory: the writes are those of the
  // catalogue, the stream, the volumes and the definition.
  ASSERT_GT(budgets.size(), 12u);
  RecordProperty("runs", static_cast<int>(budgets.size()));
  for (const int64_t budget : budgets) {
    FaultPlan().write_budget = budget;
    const std::string error = Run();
    FaultPlan() = {};
    const std::string context = "budget " + std::to_string(budget) + ": " + error;
    if (error.empty()) {
      // The completion time, written last, is a text whose length varies from run to run: a
      // budget within its last bytes may be enough for a shorter one.
      EXPECT_GE(budget, total - 16) << context;
      Undo();
      continue;
    }
    // The read-back of joined volumes needs room in $TMPDIR too: its failure names the archive.
    EXPECT_TRUE(error == "Disk full" || StartsWith(error, "Unable to write to") ||
                ReadBackFailed(error, "Disk full"))
        << context;
    ExpectUntouched(context);
  }
  EXPECT_EQ(Run(), "");
}

TEST_P(BackupFaultTest, RefusedOpenAtEveryOpen) {
  FaultPlan() = {};
  ASSERT_EQ(Run(), "");
  const int64_t opens = FaultPlan().open_count;
  FaultPlan() = {};
  Undo();
  ASSERT_GT(opens, 5);
  RecordProperty("runs", static_cast<int>(opens));
  for (int64_t k = 0; k < opens; ++k) {
    FaultPlan().opens_before_failure = k;
    const std::string error = Run();
    FaultPlan() = {};
    const std::string context = "open " + std::to_string(k) + ": " + error;
    if (error.empty() && GetParam().keep_last > 0) {
      // What the kept sets hold could not be read (their catalogues, or what the prune reads
      // of them): the run stored every file itself, or deleted nothing. Its set restores whole.
      TRestoreRecorder view;
      EXPECT_EQ(Restore(Out("COPIA.ZPV"), root_ / "alvo", view), "Terminado") << context;
      EXPECT_EQ(ReadFile(root_ / ("alvo" + Src("novo.txt"))), "um ficheiro novo") << context;
      std::filesystem::remove_all(root_ / "alvo");
      Undo();
      continue;
    }
    EXPECT_TRUE(error == "File access denied" || StartsWith(error, "Unable to write to") ||
                ReadBackFailed(error, "File access denied"))
        << context;
    ExpectUntouched(context);
  }
}

TEST_P(BackupFaultTest, SourceThatDisappearsBeforeItsTurn) {
  const std::string files[] = {"leia-me.txt", "dados.bin", "sub pasta/acção é.doc", "novo.txt"};
  jobs_ = 1;  // the file is opened only after the view named it
  for (const std::string& file : files) {
    // A run that keeps versions does not open a file that the last version recorded unchanged:
    // it is stored as it was when the run looked at it.
    if (GetParam().keep_last > 0 && file != "novo.txt") continue;
    const std::string path = Src(file);
    const std::string bytes = ReadFile(path);
    TRecordingView view;
    view.on_current_file = [&](const std::string& name) {
      if (ToUtf8(name) == std::filesystem::path(path).filename().string()) {
        std::filesystem::remove(path);
      }
    };
    const std::string error = Run(view);
    const std::string context = file + " removed: " + error;
    EXPECT_EQ(error, "File not found") << context;
    ExpectUntouched(context);
    WriteFile(path, bytes);
  }
}

TEST_P(BackupFaultTest, ArchiveOrVolumeThatCannotBeCreated) {
  FaultPlan().fail_open_matching = Out("COPIA.~");
  FaultPlan().fail_creates_only = true;
  EXPECT_EQ(Run(), "File access denied");
  FaultPlan() = {};
  ExpectUntouched("archive or first volume refused");
}

TEST_P(BackupFaultTest, ArchiveThatCannotBePutIntoPlaceKeepsLastDate) {
  std::filesystem::remove(Out("COPIA.ZPV"));
  WriteFile(Out("COPIA.ZPV/ocupado.txt"), "uma pasta com o nome do arquivo");
  previous_ = Snapshot(Out());
  const std::string error = Run();
  EXPECT_NE(error, "");
  ExpectUntouched("rename refused: " + error);
}

INSTANTIATE_TEST_SUITE_P(Storage, BackupFaultTest,
                         ::testing::Values(kSingleFile, kSmallVolumes, kRecoveredVolumes,
                                           kFullSingleFile, kFullVolumes, kVersionsSingleFile,
                                           kVersionsVolumes, kEncryptedSingleFile,
                                           kEncryptedVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that grew or shrank after the list was built is stored as it was read: the archive
// verifies and restores the bytes read, and the run names the file in a warning.
TEST_F(TReliabilityTest, SourceThatChangesIsStoredAsRead) {
  SmallTree();
  WriteRecipe(kSingleFile);
  const std::string before = ReadFile(Src("dados.bin"));
  for (const std::string& now : {before + "mais bytes no fim", before.substr(0, 10)}) {
    jobs_ = 1;  // the file is opened only after the view named it
    TRecordingView view;
    view.on_current_file = [&](const std::string& name) {
      if (name == "dados.bin") WriteFile(Src("dados.bin"), now);
    };
    ASSERT_EQ(Run(view), "");
    EXPECT_EQ(view.warnings, std::vector<std::string>{T("alterado durante a cópia: ") +
                                                      Src("dados.bin")});
    TRestoreRecorder restore_view;
    TArchiveVerifier verifier(restore_view);
    EXPECT_TRUE(verifier.Verify(Out("COPIA.ZPV")).problems.empty());
    std::filesystem::remove_all(root_ / "alvo");
    ASSERT_EQ(Restore(Out("COPIA.ZPV"), root_ / "alvo"), "Terminado");
    EXPECT_EQ(ReadFile(root_ / ("alvo" + Src("dados.bin"))), now);
    WriteFile(Src("dados.bin"), before);
  }
}

// A backup is opened from its first volume alone: volumes too small for the catalogue are
// refused before anything is written, and a diskette 1 with too little room is asked for again.
TEST_F(TReliabilityTest, CatalogueLargerThanTheFirstVolumeIsRefused) {
  for (int i = 0; i < 60; ++i) {
    WriteFile(Src(std::string(80, 'n') + std::to_string(i) + ".txt"), "x");
  }
  TDefinitionRecipe recipe = WriteRecipe(kSmallVolumes);
  const std::string error = Run();
  EXPECT_TRUE(StartsWith(error, "O catálogo da cópia (")) << error;
  EXPECT_FALSE(std::filesystem::exists(Out())) << "nothing written";
  EXPECT_TRUE(ListDir(Tmp()).empty());

  const std::string drive = root_ / "A";
  std::filesystem::create_directories(drive);
  ::setenv("SALVOR_DRIVE_A", drive.c_str(), 1);
  recipe.destination = "A:";
  recipe.options = 1 + 8;
  WriteDefinition(DefinitionFile(), recipe);
  FaultPlan().free_space_override = 4000;  // more than 2048, less than the catalogue
  TRecordingView view;
  view.on_error = [&](const std::string&) { view.diskette_answers.push_back(false); };
  EXPECT_EQ(Run(view), "not completed");
  FaultPlan() = {};
  ASSERT_FALSE(view.errors.empty());
  EXPECT_EQ(view.errors[0], "Esta diskette não tem espaço livre suficiente!");
  EXPECT_TRUE(ListDir(drive).empty());
}

class RestoreFaultTest : public TReliabilityTest, public ::testing::WithParamInterface<TStorage> {
 protected:
  void SetUp() override {
    TReliabilityTest::SetUp();
    ASSERT_EQ(MakeArchive(GetParam()), "");
  }
  std::string First() const { return Out("COPIA.ZPV"); }
  std::string Target() const { return root_ / "alvo"; }

  // Restores once without faults and replaces every restored file by an older version.
  void OlderFilesInTheTarget() {
    ASSERT_EQ(Restore(First(), Target()), "Terminado");
    restored_ = Snapshot(Target());
    ASSERT_EQ(restored_.size(), 4u);
    older_ = restored_;
    for (auto& [name, bytes] : older_) bytes = "versão antiga de " + name;
    Reinstate(Target(), older_);
  }

  // Every file is whole, old or new; nothing else is there.
  void ExpectWholeFiles(const std::string& context) {
    const TSnapshot now = Snapshot(Target());
    ASSERT_EQ(now.size(), restored_.size()) << context;
    for (const auto& [name, bytes] : now) {
      ASSERT_TRUE(restored_.count(name)) << context << ": " << name;
      EXPECT_TRUE(bytes == restored_[name] || bytes == older_[name]) << context << ": " << name;
    }
    EXPECT_TRUE(ListDir(Tmp()).empty()) << context;
  }

  TSnapshot restored_, older_;
};

TEST_P(RestoreFaultTest, DiskFullAtEveryWriteBoundary) {
  OlderFilesInTheTarget();
  FaultPlan().log_writes = true;
  ASSERT_EQ(Restore(First(), Target()), "Terminado");
  const std::vector<int64_t> budgets = WriteBoundaries(FaultPlan().write_log);
  FaultPlan() = {};
  ASSERT_GT(budgets.size(), 5u);
  RecordProperty("runs", static_cast<int>(budgets.size()));
  for (const int64_t budget : budgets) {
    Reinstate(Target(), older_);
    FaultPlan().write_budget = budget;
    const std::string stage = Restore(First(), Target());
    FaultPlan() = {};
    const std::string context = "budget " + std::to_string(budget);
    EXPECT_EQ(stage, "Erro!") << context;
    ExpectWholeFiles(context);
  }
}

TEST_P(RestoreFaultTest, RefusedOpenAtEveryOpen) {
  OlderFilesInTheTarget();
  FaultPlan() = {};
  ASSERT_EQ(Restore(First(), Target()), "Terminado");
  const int64_t opens = FaultPlan().open_count;
  FaultPlan() = {};
  ASSERT_GT(opens, 3);
  RecordProperty("runs", static_cast<int>(opens));
  for (int64_t k = 0; k < opens; ++k) {
    Reinstate(Target(), older_);
    FaultPlan().opens_before_failure = k;
    const std::string stage = Restore(First(), Target());
    FaultPlan() = {};
    const std::string context = "open " + std::to_string(k) + ": " + stage;
    EXPECT_TRUE(stage == "Erro!" || stage == "not opened: File access denied") << context;
    ExpectWholeFiles(context);
  }
}

INSTANTIATE_TEST_SUITE_P(Storage, RestoreFaultTest,
                         ::testing::Values(kSingleFile, kSmallVolumes, kFullSingleFile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace salvor::test
