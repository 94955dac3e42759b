// The backup run as the window sees it: its calls, cancelling, failures, refusals and what is
// left on disk afterwards.
#include "backup/TBackupEngine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "backup/TBackupEngineImpl.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/Locale.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

// Seeded mt19937, so a seed always gives the same bytes. This keeps the 300000-byte file and the
// point where the write budget runs out the same on every run.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// True when the calls hold `expected` in this order (other calls may come between).
bool InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
  // Each search starts just after the previous match. For example, calls {A, X, B} pass for {A, B}
  // but fail for {B, A}. ADD_FAILURE marks the test failed even when a caller ignores the returned
  // value.
  auto at = calls.begin();
  for (const auto& e : expected) {
    at = std::find(at, calls.end(), e);
    if (at == calls.end()) {
      ADD_FAILURE() << "missing, or out of order: " << e;
      return false;
    }
    // Moving past the match means a repeated expectation, such as "FileProgress 0" here, needs two
    // separate calls.
    ++at;
  }
  return true;
}

class EngineTest : public TBackupTest {
 protected:
  // Each file holds 1000 copies of its own letter plus "fim", so no two files have the same
  // contents.
  void FiveFiles() {
    for (char c = 'a'; c <= 'e'; ++c) {
      WriteFile(Src(std::string(1, c) + ".txt"), std::string(1000, c) + "fim");
    }
  }
  // A marker content: tests compare the destination with it to show that a failed or cancelled run
  // leaves the earlier archive as it was.
  void OldArchive() { WriteFile(Out("COPIA.ZPV"), "the previous archive"); }
  std::string OldArchiveBytes() { return ReadFile(Out("COPIA.ZPV")); }
};

// An Open that fails leaves no definition and makes no call on the view.
TEST_F(EngineTest, OpenOfAMissingDefinitionReturnsFalse) {
  TRecordingView view;
  TBackupEngine engine(view);
  EXPECT_FALSE(engine.Open(root_ / "nada.zdf"));
  EXPECT_EQ(engine.Definition(), nullptr);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(EngineTest, RunReportsEveryStepInOrder) {
  WriteFile(Src("a.txt"), "conteudo");
  TRecordingView view;
  ASSERT_EQ(Backup(Recipe(), view), "");
  // "FileProgress 0" is expected twice: once before "Running on" and once for a.txt.
  InOrder(view.calls, {T("Group Executando seguranças"),
                       "File ",
                       "FileProgress 0",
                       "Running on",
                       "Stage Construindo lista...",
                       "Show 1",
                       T("Stage Operação em curso..."),
                       "TotalProgress 0",
                       "Counter 1 de 1",
                       "State 1 1",
                       "File a.txt",
                       "FileProgress 0",
                       "Stage Comprimindo",
                       "Stage Copiando",
                       "Done 1 1",
                       "State 1 2",
                       "TotalProgress 100",
                       "Stage Finalizando",
                       "Running off",
                       "Stage Terminado",
                       "Group Inactivo..."});
  EXPECT_EQ(view.calls.back(), "Group Inactivo...");
  // At least two ProcessEvents calls, so the view gets control during the run.
  EXPECT_GE(view.process_events, 2) << "while reading and after the file";
  // No temporary of the run remains after a successful run.
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(EngineTest, PerFileProgressOnlyWhileDetailsAreShown) {
  WriteFile(Src("a.txt"), std::string(100000, 'x'));
  TRecordingView view;
  // With details off, the view never receives the final per-file progress.
  view.details = false;
  ASSERT_EQ(Backup(Recipe(), view), "");
  EXPECT_FALSE(view.Called("FileProgress 100"));
  TRecordingView shown;
  ASSERT_EQ(Backup(Recipe(), shown), "");
  EXPECT_TRUE(shown.Called("FileProgress 100"));
}

// When c.txt becomes the current file, each later ProcessEvents asks to cancel. c.txt is still
// stored ("Done 1 3"), and nothing after it is stored: not d.txt, and not the second section
// "outra".
TEST_F(EngineTest, CancelDuringTheThirdFileStoresItAndStops) {
  FiveFiles();
  WriteFile(Src("outra/f.txt"), "f");
  OldArchive();
  TDefinitionRecipe recipe = Recipe();
  recipe.sections.push_back({Src("outra"), "*.*", "", 0});
  WriteDefinition(DefinitionFile(), recipe);

  TRecordingView view;
  TBackupEngine engine(view);
  bool third = false;
  view.on_current_file = [&](const std::string& name) { third = name == "c.txt"; };
  view.on_process_events = [&] {
    if (third) engine.RequestCancel();
  };
  ASSERT_TRUE(engine.Open(DefinitionFile()));
  engine.Run();

  EXPECT_TRUE(view.Called("Done 1 3"));
  EXPECT_FALSE(view.Called("File d.txt"));
  // The section is marked cancelled, not done.
  EXPECT_TRUE(view.Called("State 1 3"));
  EXPECT_FALSE(view.Called("State 1 2"));
  EXPECT_FALSE(view.Called("Counter 2 de 2"));
  EXPECT_FALSE(view.Called("Stage Finalizando"));
  EXPECT_EQ(view.stages.back(), "Cancelado");
  // After a cancel the engine is idle, not completed, records no last date and leaves the previous
  // archive in place.
  EXPECT_EQ(engine.Status(), TBackupStatus::Idle);
  EXPECT_FALSE(engine.Completed());
  EXPECT_EQ(LastDateText(DefinitionFile()), "");
  EXPECT_EQ(OldArchiveBytes(), "the previous archive");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(EngineTest, SourceDeletedAfterTheListWasBuiltEndsWithTheFileSystemError) {
  FiveFiles();
  OldArchive();
  WriteDefinition(DefinitionFile(), Recipe());
  TRecordingView view;
  // on_show runs after the list is built, so b.txt is listed but is gone when the run reads it.
  view.on_show = [&](const TMyBackup&) { std::filesystem::remove(Src("b.txt")); };
  TBackupEngine engine(view);
  ASSERT_TRUE(engine.Open(DefinitionFile()));
  try {
    engine.Run();
    FAIL() << "the run went on";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.Code(), kErrFileNotFound);
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(e.FileName(), Src("b.txt"));
  }
  EXPECT_EQ(engine.Status(), TBackupStatus::Idle);
  EXPECT_FALSE(engine.Completed());
  EXPECT_TRUE(view.Called("Running off"));
  // The final stage is "Erro!", whichever step threw.
  EXPECT_EQ(view.stages.back(), "Erro!") << "never the stage of the step that failed";
  EXPECT_EQ(view.calls.back(), "Group Inactivo...");
  EXPECT_EQ(OldArchiveBytes(), "the previous archive");
  EXPECT_EQ(LastDateText(DefinitionFile()), "");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(EngineTest, FullDiskKeepsThePreviousArchiveAndLeavesNoTemporaryFile) {
  WriteFile(Src("grande.bin"), RandomBytes(300000, 3));
  OldArchive();
  // The budget is below the 300000 bytes of random content. FaultPlan is reset before any check,
  // so later writes run without faults.
  FaultPlan().write_budget = 200000;
  const std::string error = Backup(Recipe());
  FaultPlan() = {};
  EXPECT_EQ(error, "Disk full");
  EXPECT_EQ(OldArchiveBytes(), "the previous archive");
  EXPECT_TRUE(Leftovers().empty());
  // Only the previous archive remains in the destination.
  EXPECT_EQ(ListDir(Out()), std::vector<std::string>{"COPIA.ZPV"});
}

TEST_F(EngineTest, ReadOnlySourceFilesAreBackedUp) {
  WriteFile(Src("leitura.txt"), "so de leitura");
  ::chmod(Src("leitura.txt").c_str(), 0444);
  // A running program cannot be opened for writing, even by root.
  std::filesystem::copy_file("/bin/sleep", Src("prog"));
  ::chmod(Src("prog").c_str(), 0555);
  // The pipe reports when the exec happened. The child's write end is close-on-exec, and the
  // parent closes its own copy, so read returns once the exec or _exit closes the last write end.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child runs the copied program with argument 30. It reaches _exit(127) only when execl
  // fails.
  if (child == 0) {
    ::close(ready[0]);
    ::fcntl(ready[1], F_SETFD, FD_CLOEXEC);
    const std::string prog = Src("prog");
    ::execl(prog.c_str(), "prog", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  char byte;
  (void)::read(ready[0], &byte, 1);  // returns once the exec happened (the pipe closed)
  ::close(ready[0]);

  TRecordingView view;
  const std::string error = Backup(Recipe(), view);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(error, "");
  const TParsedArchive a = ParseArchive(ReadFile(Out("COPIA.ZPV")));
  ASSERT_EQ(a.entries.size(), 2u);
  // Each stored entry, once expanded, equals its source file byte for byte.
  for (const auto& e : a.entries) EXPECT_EQ(Expand(e.bytes), ReadFile(Src(e.name)));
}

TEST_F(EngineTest, AllEmptyFilesKeepTheProgressDefined) {
  for (const char* name : {"a", "b", "c"}) WriteFile(Src(name), "");
  TRecordingView view;
  ASSERT_EQ(Backup(Recipe(), view), "");
  EXPECT_EQ(view.stages.back(), "Terminado");
  // Every reported total progress stays within 0 to 100, even though the source files add up to
  // zero bytes.
  for (int32_t p : view.total_progress) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  }
  EXPECT_EQ(view.total_progress.back(), 100);
  const TParsedArchive a = ParseArchive(ReadFile(Out("COPIA.ZPV")));
  ASSERT_EQ(a.entries.size(), 3u);
  for (const auto& e : a.entries) {
    // Empty files are stored with zero stored bytes and a Compressed value of 0.
    EXPECT_EQ(e.stored, 0);
    EXPECT_EQ(e.compressed, 0);
  }
}

TEST_F(EngineTest, LastDateIsWrittenOnSuccessOnly) {
  WriteFile(Src("a.txt"), "a");
  TDefinitionRecipe refused = Recipe();
  refused.label = "";
  // An empty label is refused, and a refused run writes no date.
  EXPECT_NE(Backup(refused), "");
  EXPECT_EQ(LastDateText(DefinitionFile()), "");

  const double before = Now();
  ASSERT_EQ(Backup(Recipe()), "");
  double written = 0;
  ASSERT_TRUE(TextToFloat(LastDateText(DefinitionFile()), written));
  // The written value must lie between Now() before the run and Now() after it, widened by
  // 1.0/86400 on each side.
  EXPECT_GE(written, before - 1.0 / 86400);
  EXPECT_LE(written, Now() + 1.0 / 86400);
}

// One Open serves two runs. The second run reads the sources again, so b.txt, written between the
// runs, is in the new archive.
TEST_F(EngineTest, ASecondRunOfTheSameOpeningBuildsAnew) {
  WriteFile(Src("a.txt"), "a");
  WriteDefinition(DefinitionFile(), Recipe());
  TRecordingView view;
  TBackupEngine engine(view);
  ASSERT_TRUE(engine.Open(DefinitionFile()));
  engine.Run();
  ASSERT_TRUE(engine.Completed());
  WriteFile(Src("b.txt"), "b");
  engine.Run();
  const TParsedArchive a = ParseArchive(ReadFile(Out("COPIA.ZPV")));
  EXPECT_EQ(a.entries.size(), 2u);
  EXPECT_EQ(engine.FirstVolumeName(), Out("COPIA.ZPV"));
  engine.Close();
  EXPECT_EQ(engine.Definition(), nullptr);
}

TEST_F(EngineTest, ADefinitionFileRemovedBeforeTheRunIsAnError) {
  WriteFile(Src("a.txt"), "a");
  WriteDefinition(DefinitionFile(), Recipe());
  TRecordingView view;
  TBackupEngine engine(view);
  ASSERT_TRUE(engine.Open(DefinitionFile()));
  // The definition is removed after Open: the run throws TFileError and does not even create the
  // destination.
  std::filesystem::remove(DefinitionFile());
  EXPECT_THROW(engine.Run(), TFileError);
  EXPECT_FALSE(Exists(Out()));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(EngineTest, TheFirstVolumeIsWhereTheArchiveWasWritten) {
  WriteFile(Src("a.txt"), "a");
  // .keep makes the directory exist. SALVOR_DRIVE_A then makes it the place used as drive A:.
  WriteFile(root_ / "drive/.keep", "");
  ::setenv("SALVOR_DRIVE_A", (root_ / "drive").c_str(), 1);
  const struct {
    const char* what;
    std::string destination;
    int32_t options;
    std::string first;
  } cases[] = {
      {"single file", Out(), 6, Out("COPIA.ZPV")},
      {"hard-disk volumes", Out(), 2 + 16, Out("COPIA.ZPV")},
      {"a: is drive A: without prompts", "a:", 2 + 16, root_ / "drive/COPIA.ZPV"},
      {"diskettes", "A:", 1 + 16, root_ / "drive/COPIA.ZPV"},
  };
  // Each case removes its first volume at the end, so the next case starts without it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDefinitionRecipe recipe = Recipe();
    recipe.destination = c.destination;
    recipe.options = c.options;
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    ASSERT_TRUE(engine.Open(DefinitionFile()));
    engine.Run();
    EXPECT_TRUE(engine.Completed());
    EXPECT_EQ(engine.FirstVolumeName(), c.first);
    EXPECT_EQ(ParseArchive(ReadFile(c.first)).entries.size(), 1u);
    // Only the "A:" destination prompts for diskettes. "a:" writes into the same directory without
    // asking.
    EXPECT_EQ(view.prompts.empty(), c.destination != "A:");
    std::filesystem::remove(c.first);
  }
}

// A named change applied to a working recipe, to make a definition the run must refuse.
struct TRefusal {
  const char* what;
  std::function<void(TDefinitionRecipe&)> change;
};

// Every change must be refused with TRefusedError. The stages must be exactly "Construindo
// lista..." then "Erro!", and nothing may be written: no destination, no temporary, no last date.
TEST_F(EngineTest, UnusableDefinitionsAreRefusedBeforeAnythingIsWritten) {
  WriteFile(Src("a.txt"), "a");
  const TRefusal refusals[] = {
      {"empty label", [](TDefinitionRecipe& s) { s.label = ""; }},
      {"label with a separator", [](TDefinitionRecipe& s) { s.label = "a/b"; }},
      {"label with a backslash", [](TDefinitionRecipe& s) { s.label = "a\\b"; }},
      {"label with a colon", [](TDefinitionRecipe& s) { s.label = "C:X"; }},
      {"label with a wildcard", [](TDefinitionRecipe& s) { s.label = "A*"; }},
      {"label with a control character", [](TDefinitionRecipe& s) { s.label = "A\tB"; }},
      {"fixed volumes of 0 KB", [](TDefinitionRecipe& s) { s.options = 18, s.vol_sizes = 0; }},
      {"volumes of -5 KB", [](TDefinitionRecipe& s) { s.options = 10, s.vol_sizes = -5; }},
      {"volumes too large for 32 bits",
       [](TDefinitionRecipe& s) { s.options = 18, s.vol_sizes = 3000000; }},
      {"diskette destination without volumes",
       [](TDefinitionRecipe& s) { s.destination = "A:", s.options = 5; }},
      {"empty destination", [](TDefinitionRecipe& s) { s.destination = ""; }},
      {"single volume with free-space volumes", [](TDefinitionRecipe& s) { s.options = 12; }},
      {"single volume with fixed volumes", [](TDefinitionRecipe& s) { s.options = 20; }},
      {"hard disk, single volume, fixed volumes", [](TDefinitionRecipe& s) { s.options = 22; }},
      {"diskettes with a hard-disk destination", [](TDefinitionRecipe& s) { s.options = 5; }},
      {"diskettes alone", [](TDefinitionRecipe& s) { s.options = 1; }},
      {"a label over 8 characters on diskettes",
       [](TDefinitionRecipe& s) { s.destination = "A:", s.options = 17, s.label = "SEGURANCA"; }},
      {"a label of 8 letters and 16 bytes on diskettes",
       [](TDefinitionRecipe& s) { s.destination = "A:", s.options = 17, s.label = "ФОТОФОТО"; }},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    TDefinitionRecipe recipe = Recipe();
    r.change(recipe);
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    ASSERT_TRUE(engine.Open(DefinitionFile()));
    EXPECT_THROW(engine.Run(), TRefusedError);
    EXPECT_EQ(view.stages, (std::vector<std::string>{"Construindo lista...", "Erro!"}));
    EXPECT_TRUE(view.Called("Running off"));
    EXPECT_EQ(engine.Status(), TBackupStatus::Idle);
    EXPECT_FALSE(Exists(Out())) << "nothing written, not even the destination";
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(LastDateText(DefinitionFile()), "");
  }
}

TEST_F(EngineTest, RefusalTextsArePortuguese) {
  TDefinitionRecipe recipe = Recipe();
  recipe.label = "";
  EXPECT_EQ(Backup(recipe),
            T("A definição não tem etiqueta (Label): os volumes da cópia não têm nome."));
  recipe = Recipe();
  recipe.destination = "A:";
  // The text Backup returns is the refusal's own message, compared whole.
  EXPECT_EQ(Backup(recipe), T("Uma cópia para disquetes (A:) tem de ser dividida em volumes: "
                            "escolha volumes de tamanho fixo ou pelo espaço livre."));
}

// Each refusal's message must contain the setting to change. "SEGURANCA" has 9 bytes against the 8
// the diskette format keeps.
TEST_F(EngineTest, LayoutRefusalsSayWhichSettingToChange) {
  WriteFile(Src("a.txt"), "a");
  const struct {
    int32_t options;
    std::string destination, label, says;
  } cases[] = {
      {22, Out(), "COPIA", T("\"Volume único\" e também volumes (Options 22)")},
      {5, Out(), "COPIA", T("escolha \"Disco Rígido\"")},
      {17, "A:", "SEGURANCA", 
       T("ocupa 9 bytes no formato Compatível desta cópia e o arquivo só guarda 8")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    TDefinitionRecipe recipe = Recipe();
    recipe.options = c.options;
    recipe.destination = c.destination;
    recipe.label = c.label;
    const std::string error = Backup(recipe);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(EngineTest, MissingSectionDirectoriesAreAskedAboutBeforeAnythingIsWritten) {
  WriteFile(Src("a.txt"), "a");
  ASSERT_EQ(Backup(Recipe()), "");
  const std::string good = ReadFile(Out("COPIA.ZPV"));
  const std::string good_date = LastDateText(DefinitionFile());
  TDefinitionRecipe recipe = Recipe();
  recipe.sections.push_back({root_ / "desmontado", "*.*", "", 0});
  recipe.sections.push_back({Src(), "*.*", "", 0});
  recipe.sections.push_back({root_ / "renomeada", "*.*", "", 0});
  // Only the two absent directories are asked about. They come in one question, in section order,
  // without Src() between them.
  const std::vector<std::string> missing = {root_ / "desmontado", root_ / "renomeada"};

  TRecordingView no;
  // Answering no ends the run as cancelled, before the stage "Operação em curso...": the archive
  // stays byte for byte and the recorded date is unchanged.
  ASSERT_EQ(Backup(recipe, no), "");
  EXPECT_EQ(no.missing_asked, std::vector<std::vector<std::string>>{missing});
  EXPECT_EQ(no.stages.back(), "Cancelado");
  EXPECT_FALSE(no.Called(T("Stage Operação em curso...")));
  EXPECT_TRUE(ReadFile(Out("COPIA.ZPV")) == good) << "Não writes nothing";
  EXPECT_EQ(LastDateText(DefinitionFile()), good_date) << "no completion time recorded";
  EXPECT_TRUE(Leftovers().empty());

  TRecordingView yes;
  yes.missing_answer = true;
  // Answering yes goes on with the sections that exist, so the one file in Src() is stored.
  ASSERT_EQ(Backup(recipe, yes), "");
  EXPECT_EQ(yes.stages.back(), "Terminado");
  EXPECT_EQ(ParseArchive(ReadFile(Out("COPIA.ZPV"))).entries.size(), 1u);

  TRecordingView present;
  ASSERT_EQ(Backup(Recipe(), present), "");
  EXPECT_TRUE(present.missing_asked.empty()) << "no question when every directory is there";
}

TEST_F(EngineTest, AnUnreadableSectionDirectoryIsAskedAboutToo) {
  // Skipped as root, because permissions then do not stop the directory from being read.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  WriteFile(Src("fechada/a.txt"), "a");
  std::filesystem::permissions(Src("fechada"), std::filesystem::perms::none);
  TDefinitionRecipe recipe = Recipe();
  recipe.sections = {{Src("fechada"), "*.*", "", 0}};
  TRecordingView view;
  ASSERT_EQ(Backup(recipe, view), "");
  // Permissions are restored before the checks, so the directory can be removed afterwards.
  std::filesystem::permissions(Src("fechada"), std::filesystem::perms::owner_all);
  EXPECT_EQ(view.missing_asked, std::vector<std::vector<std::string>>{{Src("fechada")}});
  // A directory that cannot be read is treated like a missing one: asked about, and with no answer
  // given, nothing is written.
  EXPECT_FALSE(Exists(Out("COPIA.ZPV")));
}

TEST_F(EngineTest, ErrorsNameTheFileTheUserKnowsNeverATemporary) {
  WriteFile(Src("a.txt"), std::string(50000, 'a'));
  const struct {
    const char* what;
    int32_t options;
    std::function<void()> fault;
    std::string named;
  } cases[] = {
      {"the archive's temporary in the destination", 6,
       [this] {
         // Opens that create files under the destination's "COPIA.~" temporary names fail. The
         // error must still name COPIA.ZPV.
         FaultPlan().fail_open_matching = Out("COPIA.~");
         FaultPlan().fail_creates_only = true;
       },
       Out("COPIA.ZPV")},
      {"a volume's temporary", 2 + 16,
       [this] {
         FaultPlan().fail_open_matching = Out("COPIA.~");
         FaultPlan().fail_creates_only = true;
       },
       Out("COPIA.ZPV")},
      // With volumes the stream is built in the temporary directory (the files' compressed
      // copies are kept in memory up to a few MB).
      {"a full temporary directory", 2 + 16, [] { FaultPlan().write_budget = 100; }, Tmp()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDefinitionRecipe recipe = Recipe();
    recipe.options = c.options;
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    ASSERT_TRUE(engine.Open(DefinitionFile()));
    // The fault is armed after Open, so reading the definition is not affected.
    c.fault();
    try {
      engine.Run();
      ADD_FAILURE() << "the run went on";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.FileName(), c.named);
    }
    // The fault plan is cleared before the next case builds its definition.
    FaultPlan() = {};
    EXPECT_EQ(view.stages.back(), "Erro!");
  }
}

TEST(AddSizeTest, DetectsOverflowOfThirtyTwoBits) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // A sum that lands exactly on INT32_MAX is allowed. Exceeding it by one, or a 64-bit addend just
  // above INT32_MAX, throws TOverflowError.
  EXPECT_EQ(AddSize(kMax - 10, 10), kMax);
  EXPECT_EQ(AddSize(5, 0), 5);
  EXPECT_THROW(AddSize(kMax, 1), TOverflowError);
  EXPECT_THROW(AddSize(0, int64_t{kMax} + 1), TOverflowError);
}

}  // namespace
}  // namespace salvor::test
