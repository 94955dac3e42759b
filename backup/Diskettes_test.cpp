// Diskette volumes with drive A: as a directory, each diskette a directory of its own that is put
// into the drive at its prompt: the prompts, cancelling at a prompt, clearing diskettes, the
// free-space checks, the diskettes told apart by what they hold, each diskette read back, and
// the recovery diskette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "integrity/RecoveryEncoder.h"
#include "integrity/RecoveryRepair.h"
#include "platform/Cp1252.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

constexpr int32_t kDiskettesFixed = 1 + 16;
constexpr int32_t kDiskettesFree = 1 + 8;

std::string Prompt(const char* verb, int k) {
  return std::string(verb) + T(" a diskette nº ") + std::to_string(k) + ", por favor...";
}

class DiskettesTest : public TBackupTest {
 protected:
  void SetUp() override {
    TBackupTest::SetUp();
    // Diskettes 1 to 3 start each case as empty folders, with diskette 1 in the drive. The
    // recovery diskette 4 is made only by BlankDiskettes.
    for (int k = 1; k <= 3; ++k) std::filesystem::create_directories(Disk(k));
    Insert(1);
    // A fixed seed gives the same 10000 bytes on every run, so the stream of about 11 KB spans
    // three 4 KB volumes each time.
    std::mt19937 gen(5);
    std::string data(10000, '\0');
    for (auto& c : data) c = static_cast<char>(gen() & 0xFF);
    WriteFile(Src("dados.bin"), data);
  }

  // Diskette k, or a file on it.
  std::string Disk(int k, const std::string& name = "") const {
    const std::string dir = root_ / ("diskette" + std::to_string(k));
    return name.empty() ? dir : dir + "/" + name;
  }
  // Putting diskette k in the drive means pointing SALVOR_DRIVE_A at its folder, overwriting any
  // earlier value. Every run, verify and restore here finds drive A: through this variable.
  void Insert(int k) const { ::setenv("SALVOR_DRIVE_A", Disk(k).c_str(), 1); }
  // The copy of a check file ("ZPC") or recovery file ("ZPR") in the state folder, named by its
  // set's identity; "" when there is none, and a failure when there are several.
  std::string StateCopy(const std::string& extension) const {
    std::vector<std::string> found;
    // Without the salvor subfolder of the state folder there is no copy, and "" is returned.
    if (!Exists(State("salvor"))) return "";
    for (const std::string& name : ListDir(State("salvor"))) {
      // Only names of exactly 26 characters that start with COPIA- and end with the given
      // three-letter extension count. The last three characters are compared, so "ZPC" matches
      // COPIA-….ZPC.
      if (name.size() == 26 && name.rfind("COPIA-", 0) == 0 &&
          name.substr(name.size() - 3) == extension) {
        found.push_back(State("salvor/" + name));
      }
    }
    EXPECT_LE(found.size(), 1u);
    return found.empty() ? "" : found.front();
  }
  // Answers each prompt with the diskette it asks for.
  void Swapping(TRecordingView& view) const {
    // Every prompt, whether for a set diskette or the recovery diskette, inserts the matching
    // folder. The run then proceeds as if the user always brought the right diskette.
    view.on_ask = [this](const std::string& text) { Insert(AskedFor(text)); };
  }
  // The diskette a prompt asks for: its number, or 4 for the recovery diskette.
  static int AskedFor(const std::string& text) {
    // The recovery prompt has no number, so it maps to 4, the folder BlankDiskettes makes for it.
    if (text == kRecoveryPrompt) return 4;
    // Parses the digits after "nº ". std::stoi stops at the following comma, so "… nº 3, por
    // favor..." gives 3.
    return std::stoi(text.substr(text.find(T("nº ")) + T("nº ").size()));
  }
  static constexpr const char* kRecoveryPrompt =
      "Introduza a diskette de recuperação, por favor...";

  // Diskettes 1 to 3 and the recovery diskette 4, empty, and diskette 1 in the drive.
  void BlankDiskettes() const {
    // Removing and remaking each folder empties diskettes left by an earlier pass of a loop, the
    // recovery diskette 4 included.
    for (int k = 1; k <= 4; ++k) {
      std::filesystem::remove_all(Disk(k));
      std::filesystem::create_directories(Disk(k));
    }
    Insert(1);
  }
  // The set as the diskettes hold it, copied into one folder with the recovery diskette's files.
  std::string CopiedSet(int leave_out) const {
    const std::string folder = root_ / "copiadas";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (int k = 1; k <= 4; ++k) {
      if (k == leave_out) continue;
      for (const std::string& name : ListDir(Disk(k))) {
        std::filesystem::copy_file(Disk(k, name), folder + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
    return folder;
  }

  // About 11 KB of stream on diskettes of 4 KB volumes: three diskettes.
  TDefinitionRecipe DisketteSpec(int32_t options = kDiskettesFixed) const {
    TDefinitionRecipe recipe = Recipe();
    recipe.destination = "A:";
    recipe.options = options;
    recipe.vol_sizes = 4;
    return recipe;
  }
};

TEST_F(DiskettesTest, EveryDisketteIsAskedForAndDiskette1Again) {
  TRecordingView view;
  Swapping(view);
  WriteDefinition(DefinitionFile(), DisketteSpec());
  TBackupEngine engine(view);
  ASSERT_TRUE(engine.Open(DefinitionFile()));
  engine.Run();

  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Introduza ", 2),
                                      Prompt("Introduza ", 3), Prompt("Re-introduza ", 1)}));
  EXPECT_NE(view.prompts[0].find("Introduza  a diskette"), std::string::npos) << "two blanks";
  EXPECT_EQ(view.stages.back(), "Terminado");
  // Each volume sits alone on its diskette. Volume 1 is named COPIA.ZPV, and later volumes take
  // their number as extension.
  EXPECT_EQ(ListDir(Disk(1)), std::vector<std::string>{"COPIA.ZPV"});
  EXPECT_EQ(ListDir(Disk(2)), std::vector<std::string>{"COPIA.002"});
  // The check file on the last diskette, and its copy in the state folder.
  EXPECT_EQ(ListDir(Disk(3)), (std::vector<std::string>{"COPIA.003", "COPIA.ZPC"}));
  EXPECT_EQ(ReadFile(Disk(3, "COPIA.ZPC")), ReadFile(StateCopy("ZPC")));
  const std::string v1 = ReadFile(Disk(1, "COPIA.ZPV"));
  const std::string v2 = ReadFile(Disk(2, "COPIA.002"));
  const std::string v3 = ReadFile(Disk(3, "COPIA.003"));
  EXPECT_EQ(v1.size(), 4096u);
  EXPECT_EQ(v2.size(), 4096u);
  EXPECT_EQ(ReadInt32At(v1, 16), 3);
  // The three volumes joined form one archive: its total length equals their summed sizes, and its
  // first entry expands back to the source file.
  const TParsedArchive a = ParseArchive(v1 + v2 + v3);
  EXPECT_EQ(a.total_length, static_cast<int32_t>(v1.size() + v2.size() + v3.size()));
  EXPECT_EQ(Expand(a.entries.at(0).bytes), ReadFile(Src("dados.bin")));
  EXPECT_EQ(engine.FirstVolumeName(), Disk(1, "COPIA.ZPV"));
  // Nothing is left in temporary places, and a diskette run never creates the local output folder.
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(Exists(Out()));
}

TEST_F(DiskettesTest, CancelThenNoAsksForTheSameDisketteAgain) {
  TRecordingView view;
  Swapping(view);
  // diskette_answers reply to the prompts in order: yes at 1, cancel at 2, then yes.
  // confirm_answers false declines the cancel, so diskette 2 is asked for a second time.
  view.diskette_answers = {true, false, true};
  view.confirm_answers = {false};
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Introduza ", 2),
                                      Prompt("Introduza ", 2), Prompt("Introduza ", 3),
                                      Prompt("Re-introduza ", 1)}));
  // One cancel leads to exactly one confirmation.
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "ConfirmCancel"), 1);
  EXPECT_EQ(view.stages.back(), "Terminado");
  EXPECT_EQ(ReadInt32At(ReadFile(Disk(1, "COPIA.ZPV")), 16), 3);
}

TEST_F(DiskettesTest, CancelThenYesEndsCancelledWithoutTheCount) {
  TRecordingView view;
  Swapping(view);
  // Cancelling at diskette 2 and confirming still brings the Re-introduza prompt. The run then
  // ends "Cancelado" with no update stage, the count stays 1, diskette 2 stays empty and LastDate
  // stays unset.
  view.diskette_answers = {true, false};
  view.confirm_answers = {true};
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Introduza ", 2),
                                      Prompt("Re-introduza ", 1)}));
  EXPECT_EQ(view.stages.back(), "Cancelado");
  EXPECT_FALSE(view.Called(T("Stage Actualização da Informação")));
  EXPECT_EQ(ReadInt32At(ReadFile(Disk(1, "COPIA.ZPV")), 16), 1) << "the count is not written";
  EXPECT_TRUE(ListDir(Disk(2)).empty());
  EXPECT_EQ(LastDateText(DefinitionFile()), "");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(DiskettesTest, CancelAtTheFirstDisketteStillAsksForItAgain) {
  TRecordingView view;
  // No Swapping here: diskette 1 is already in the drive from SetUp. Cancelling at the first
  // prompt still asks for diskette 1 again, and nothing is left on it.
  view.diskette_answers = {false};
  view.confirm_answers = {true};
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Re-introduza ", 1)}));
  EXPECT_EQ(view.stages.back(), "Cancelado");
  EXPECT_TRUE(ListDir(Disk(1)).empty());
}

TEST_F(DiskettesTest, FormatClearsEachNewDiskette) {
  // Foreign files go on diskette 1 first; with 1440 KB volumes the whole set fits on it.
  WriteFile(Disk(1, "velho.txt"), "velho");
  WriteFile(Disk(1, "outro.dat"), "outro");
  TDefinitionRecipe recipe = DisketteSpec();
  recipe.vol_sizes = 1440;
  TRecordingView keep;
  // Without format, the run puts its files beside what was already there.
  ASSERT_EQ(Backup(recipe, keep), "");
  EXPECT_EQ(ListDir(Disk(1)),
            (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPV", "outro.dat", "velho.txt"}));

  TRecordingView view;
  // With format, only the set's files remain on diskette 1 after the run.
  view.format = true;
  ASSERT_EQ(Backup(recipe, view), "");
  EXPECT_EQ(ListDir(Disk(1)), (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPV"}));
  EXPECT_EQ(view.stages.back(), "Terminado");
}

TEST_F(DiskettesTest, TooLittleFreeSpaceAsksForTheDisketteAgain) {
  FaultPlan().free_space_override = 2047;
  TRecordingView view;
  Swapping(view);
  view.on_error = [](const std::string&) { FaultPlan().free_space_override = -1; };
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.errors,
            std::vector<std::string>{T("Esta diskette não tem espaço livre suficiente!")});
  EXPECT_EQ(view.prompts.at(0), Prompt("Introduza ", 1));
  EXPECT_EQ(view.prompts.at(1), Prompt("Introduza ", 1));
  EXPECT_EQ(view.stages.back(), "Terminado");
}

TEST_F(DiskettesTest, LessFreeSpaceThanTheVolumeSizeAsksAgain) {
  FaultPlan().free_space_override = 4095;
  TRecordingView view;
  Swapping(view);
  view.on_error = [](const std::string&) { FaultPlan().free_space_override = -1; };
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.errors, std::vector<std::string>{
                             T("Esta diskette não tem espaço suficiente para o tamanho de volume "
                               "especificado!")});
  EXPECT_EQ(view.stages.back(), "Terminado");
}

TEST_F(DiskettesTest, FreeSpaceVolumesTakeTheFreeSpaceOfEachDiskette) {
  // Each diskette reports 5000 bytes free. Free-space volumes 1 and 2 are then 5000 bytes each,
  // and volume 3 holds the remainder; the count is still 3.
  FaultPlan().free_space_override = 5000;
  TRecordingView view;
  Swapping(view);
  ASSERT_EQ(Backup(DisketteSpec(kDiskettesFree), view), "");
  const std::string v1 = ReadFile(Disk(1, "COPIA.ZPV"));
  const std::string v2 = ReadFile(Disk(2, "COPIA.002"));
  const std::string v3 = ReadFile(Disk(3, "COPIA.003"));
  EXPECT_EQ(v1.size(), 5000u);
  EXPECT_EQ(v2.size(), 5000u);
  EXPECT_LT(v3.size(), 5000u);
  EXPECT_EQ(ReadInt32At(v1, 16), 3);
  EXPECT_TRUE(view.errors.empty());
}

TEST_F(DiskettesTest, AnotherDisketteInTheDriveIsNotTheFirst) {
  // An empty folder stands for a different diskette.
  std::filesystem::create_directories(root_ / "outra");
  TRecordingView view;
  bool swapped = false;
  // Each prompt first inserts the asked diskette. Only the first Re-introduza 1 is then redirected
  // to the empty folder, which the run must reject and ask again; the second time, diskette 1
  // stays in.
  view.on_ask = [&](const std::string& text) {
    Insert(AskedFor(text));
    if (text == Prompt("Re-introduza ", 1) && !swapped) {
      swapped = true;  // the same file system: only what it holds tells the diskettes apart
      ::setenv("SALVOR_DRIVE_A", (root_ / "outra").c_str(), 1);
    }
  };
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.errors, std::vector<std::string>{T("Esta nao é a primeira diskette!")});
  // Two Re-introduza prompts follow; the count lands on the real diskette 1, and nothing is
  // written on the other one.
  EXPECT_EQ(std::count(view.prompts.begin(), view.prompts.end(), Prompt("Re-introduza ", 1)), 2);
  EXPECT_EQ(ReadInt32At(ReadFile(Disk(1, "COPIA.ZPV")), 16), 3);
  EXPECT_TRUE(ListDir(root_ / "outra").empty());
}

TEST_F(DiskettesTest, ADisketteHoldingAVolumeOfThisRunIsRefusedAndNeverCleared) {
  TRecordingView view;
  view.format = true;  // "Formatar disquetes" would erase what is in the drive
  int left_in = 0;
  // left_in holds the last k whose first prompt was skipped. The first Introduza for k > 1 returns
  // without inserting, leaving diskette k - 1 in the drive; at the repeated prompt, left_in < k is
  // false and diskette k goes in.
  view.on_ask = [&](const std::string& text) {
    const int k = AskedFor(text);
    // Diskette k - 1 stays in the drive the first time diskette k is asked for.
    if (text.rfind("Introduza ", 0) == 0 && k > 1 && left_in < k) {
      left_in = k;
      return;
    }
    Insert(k);
  };
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.errors,
            (std::vector<std::string>{T("Esta diskette tem o volume 1 desta cópia! Introduza "
                                        "outra diskette."),
                                      T("Esta diskette tem o volume 2 desta cópia! Introduza "
                                        "outra diskette.")}));
  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Introduza ", 2),
                                      Prompt("Introduza ", 2), Prompt("Introduza ", 3),
                                      Prompt("Introduza ", 3), Prompt("Re-introduza ", 1)}));
  EXPECT_EQ(view.stages.back(), "Terminado");
  const std::string v1 = ReadFile(Disk(1, "COPIA.ZPV"));
  const std::string v2 = ReadFile(Disk(2, "COPIA.002"));
  const std::string v3 = ReadFile(Disk(3, "COPIA.003"));
  EXPECT_EQ(ReadInt32At(v1, 16), 3);
  EXPECT_EQ(Expand(ParseArchive(v1 + v2 + v3).entries.at(0).bytes), ReadFile(Src("dados.bin")));
}

TEST_F(DiskettesTest, ALinkWithTheVolumesNameIsNeverWrittenThrough) {
  const std::string outside = root_ / "fora.txt";
  // The same link case runs with format off, then on. Each pass first replaces COPIA.002 from the
  // previous pass with a fresh link to the outside file, whose content is reset to "fora".
  for (const bool format : {false, true}) {
    SCOPED_TRACE(format ? "formatting" : "not formatting");
    WriteFile(outside, "fora");
    std::filesystem::remove(Disk(2, "COPIA.002"));
    std::filesystem::create_symlink(outside, Disk(2, "COPIA.002"));
    TRecordingView view;
    view.format = format;
    Swapping(view);
    // The user takes the link away when told of it.
    view.on_error = [this](const std::string&) { std::filesystem::remove(Disk(2, "COPIA.002")); };
    ASSERT_EQ(Backup(DisketteSpec(), view), "");
    // The file outside the diskette keeps its content in both modes.
    EXPECT_EQ(ReadFile(outside), "fora");
    if (format) {
      EXPECT_TRUE(view.errors.empty()) << "formatting removes the link itself";
    } else {
      EXPECT_EQ(view.errors,
                std::vector<std::string>{T("Nesta diskette, ") + Disk(2, "COPIA.002") +
                                         T(" é uma ligação simbólica e não é substituída: "
                                           "retire-a ou introduza outra diskette.")});
      // Without format, diskette 2 is refused once and so asked for twice.
      EXPECT_EQ(std::count(view.prompts.begin(), view.prompts.end(), Prompt("Introduza ", 2)), 2);
    }
    EXPECT_EQ(view.stages.back(), "Terminado");
    // In both modes the volume ends up a real file, and the set still expands to the source.
    EXPECT_FALSE(IsSymbolicLink(Disk(2, "COPIA.002")));
    const std::string v1 = ReadFile(Disk(1, "COPIA.ZPV"));
    const std::string v2 = ReadFile(Disk(2, "COPIA.002"));
    const std::string v3 = ReadFile(Disk(3, "COPIA.003"));
    EXPECT_EQ(Expand(ParseArchive(v1 + v2 + v3).entries.at(0).bytes), ReadFile(Src("dados.bin")));
  }
}

TEST_F(DiskettesTest, ADisketteThatDoesNotReadBackIsAskedForAgain) {
  const struct {
    const char* damaged;  // the volume whose read-back differs once
    int volume;
  } cases[] = {{"COPIA.ZPV", 1}, {"COPIA.002", 2}, {"COPIA.003", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damaged);
    // Every pass empties the diskettes and the spare folder and resets FaultPlan, so the previous
    // case's fault and counts do not carry over.
    for (int k = 1; k <= 3; ++k) {
      std::filesystem::remove_all(Disk(k));
      std::filesystem::create_directories(Disk(k));
    }
    const std::string other = root_ / "outra";
    std::filesystem::remove_all(other);
    std::filesystem::create_directories(other);
    Insert(1);
    FaultPlan() = {};
    FaultPlan().damage_read_back_matching = c.damaged;
    FaultPlan().damaged_read_backs = 1;
    // Where each volume ends up: the volume asked for again goes on another diskette.
    std::map<int, std::string> holder;
    TRecordingView view;
    view.on_ask = [&](const std::string& text) {
      const int k = AskedFor(text);
      // Only Introduza prompts assign a holder: the first for k maps to diskette k, a second to
      // the spare folder. Re-introduza 1 reuses holder.at(1), so the spare folder goes back in
      // when volume 1 moved there.
      if (text.rfind("Introduza ", 0) == 0) holder[k] = holder.count(k) > 0 ? other : Disk(k);
      ::setenv("SALVOR_DRIVE_A", holder.at(k).c_str(), 1);
    };
    ASSERT_EQ(Backup(DisketteSpec(), view), "");
    // Expected prompts: each diskette once, the damaged one twice, then diskette 1 again.
    std::vector<std::string> prompts;
    for (int k = 1; k <= 3; ++k) {
      prompts.push_back(Prompt("Introduza ", k));
      if (k == c.volume) prompts.push_back(Prompt("Introduza ", k));
    }
    prompts.push_back(Prompt("Re-introduza ", 1));
    EXPECT_EQ(view.prompts, prompts);
    const std::string bad = Disk(c.volume, c.damaged);
    EXPECT_EQ(view.errors, std::vector<std::string>{
                               T("O volume ") + std::to_string(c.volume) + " (" + bad +
                               T(") não se lê desta diskette igual ao que foi gravado! Introduza "
                                 "outra diskette para o volume ") +
                               std::to_string(c.volume) + "."});
    EXPECT_EQ(view.stages.back(), "Terminado");
    // The volume that read back differently is removed from its diskette, and a whole copy is
    // written on the spare one.
    EXPECT_FALSE(Exists(bad)) << "what did not read back is not left as the volume";
    EXPECT_TRUE(Exists(other + "/" + c.damaged));

    TRestoreRecorder verify_view;
    // Verify and restore ask for diskettes by number. Pointing the drive at holder.at(k) lets them
    // follow each volume to where it finally landed.
    verify_view.on_diskette = [&](int32_t k) {
      ::setenv("SALVOR_DRIVE_A", holder.at(k).c_str(), 1);
    };
    const TVerifyReport report = TArchiveVerifier(verify_view).Verify(holder.at(1) + "/COPIA.ZPV");
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_TRUE(report.checksums);
    EXPECT_EQ(report.files_checked, 1);

    TRestoreRecorder restore_view;
    restore_view.on_diskette = verify_view.on_diskette;
    TRestoreEngine restore(restore_view);
    ASSERT_TRUE(restore.OpenArchive(holder.at(1) + "/COPIA.ZPV", rmRestore));
    restore.SetTarget(root_ / "alvo");
    restore.Execute();
    EXPECT_EQ(restore_view.FinalStage(), "Terminado");
    // The restored file lies under the target with its full source path appended.
    EXPECT_EQ(ReadFile((root_ / "alvo") + Src("dados.bin")), ReadFile(Src("dados.bin")));
    std::filesystem::remove_all(root_ / "alvo");
  }
}

TEST_F(DiskettesTest, Diskette1ThatDoesNotReadBackWithItsCountEndsTheRunInError) {
  // Volume 1 is read back twice: as first written, then after its count is put in. Only the second
  // read-back is damaged, and the run ends "Erro!" naming volume 1, with LastDate unset.
  FaultPlan().damage_read_back_matching = "COPIA.ZPV";
  FaultPlan().read_backs_before_damage = 1;  // as written it reads back; with its count not
  FaultPlan().damaged_read_backs = 1;
  TRecordingView view;
  Swapping(view);
  const std::string error = Backup(DisketteSpec(), view);
  EXPECT_EQ(view.stages.back(), "Erro!");
  EXPECT_NE(error.find(T("O volume 1 (") + Disk(1, "COPIA.ZPV") + ")"), std::string::npos) << error;
  EXPECT_EQ(LastDateText(DefinitionFile()), "");
}

TEST_F(DiskettesTest, TheRecoveryDisketteComesLastAndRebuildsALostDiskette) {
  BlankDiskettes();
  TDefinitionRecipe recipe = DisketteSpec();
  recipe.recovery = 40;  // one diskette of three is 37% of the stream
  TRecordingView view;
  Swapping(view);
  ASSERT_EQ(Backup(recipe, view), "");
  // The recovery prompt comes last, after diskette 1 has been re-inserted.
  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Introduza ", 2),
                                      Prompt("Introduza ", 3), Prompt("Re-introduza ", 1),
                                      kRecoveryPrompt}));
  EXPECT_EQ(view.stages.back(), "Terminado");
  EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
  // The recovery diskette gets a copy of the check file, equal to the one on diskette 3, and the
  // recovery file, equal to the state copy.
  EXPECT_EQ(ListDir(Disk(4)), (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPR"}));
  EXPECT_EQ(ReadFile(Disk(4, "COPIA.ZPC")), ReadFile(Disk(3, "COPIA.ZPC")));
  EXPECT_EQ(ReadFile(Disk(4, "COPIA.ZPR")), ReadFile(StateCopy("ZPR")));
  EXPECT_TRUE(Leftovers().empty());

  // The same bytes as the recovery file of the volumes as the diskettes hold them.
  std::vector<std::string> names{Disk(1, "COPIA.ZPV"), Disk(2, "COPIA.002"), Disk(3, "COPIA.003")};
  std::vector<int64_t> lengths;
  for (const std::string& name : names) lengths.push_back(FileSizeOf(name));
  TStreamParts parts(names, lengths, true);
  const std::string expected = root_ / "expected.ZPR";
  {
    TByteFile out(expected, TOpenMode::Create);
    WriteRecoveryFile(parts, ReadCheckFile(Disk(3, "COPIA.ZPC")).identity, 40, out);
  }
  EXPECT_EQ(ReadFile(Disk(4, "COPIA.ZPR")), ReadFile(expected));

  // Verify and restore, reading the set from the drive, say how to repair it.
  Insert(1);
  // For a set on diskettes, repair in place is not offered. The line tells the user to gather all
  // diskettes in a folder and repair there with the given command.
  const TRepairOutlook outlook = RepairOutlookOf(Disk(1, "COPIA.ZPV"), "salvor-cli repair");
  EXPECT_FALSE(outlook.repairable);
  EXPECT_NE(outlook.line.find(T("copie os ficheiros de todas as diskettes e os dela para uma "
                                "pasta e repare-a aí com salvor-cli repair PASTA/COPIA.ZPV")),
            std::string::npos)
      << outlook.line;

  // Each diskette lost in turn comes back byte for byte from the others and the recovery diskette.
  for (int lost = 1; lost <= 3; ++lost) {
    SCOPED_TRACE(lost);
    // The folder lacks the lost diskette's files; repair writes exactly one volume back, equal to
    // the original.
    const std::string folder = CopiedSet(lost);
    const TRepairScan scan = ScanForRepair(folder + "/COPIA.ZPV");
    ASSERT_TRUE(scan.Repairable());
    EXPECT_EQ(RepairVolumes(scan).size(), 1u);
    EXPECT_EQ(ReadFile(folder + "/" + NameOf(names[lost - 1])), ReadFile(names[lost - 1]));
    // The set reads its volumes from drive A: (a diskette set): the folder is the drive.
    ::setenv("SALVOR_DRIVE_A", folder.c_str(), 1);
    TRestoreRecorder quiet;
    // The repaired folder verifies without problems, with checksums.
    const TVerifyReport report = TArchiveVerifier(quiet).Verify(folder + "/COPIA.ZPV");
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_TRUE(report.checksums);
  }
}

TEST_F(DiskettesTest, ARecoveryDisketteThatCannotTakeItIsAskedForAgain) {
  const std::string bad = Disk(4, "COPIA.ZPR");
  const struct {
    const char* what;
    bool leave_diskette_1;   // diskette 1 stays in the drive at the first recovery prompt
    int64_t free_space;      // FreeSpace at the first recovery prompt (-1: real)
    bool damaged_read_back;  // the recovery file reads back different once
    std::string error;
    // Only the write-failure case sets this; the others take the default false.
    bool refused_write = false;  // files cannot be made on the first recovery diskette
  } cases[] = {
      {"a diskette of the set", true, -1, false,
       T("Esta diskette tem o volume 1 desta cópia! Introduza outra diskette para os dados de "
         "recuperação.")},
      {"too little room", false, 1000, false,
       T("Esta diskette não tem espaço livre suficiente para os dados de recuperação (")},
      {"a read-back that differs", false, -1, true,
       T("Os dados de recuperação (") + bad +
           T(") não se lêem desta diskette iguais ao que foi gravado! Introduza outra diskette "
             "de recuperação.")},
      {"a write that fails", false, -1, false,
       T("Os dados de recuperação (") + bad + T(") não ficaram nesta diskette: "), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BlankDiskettes();
    FaultPlan() = {};
    if (c.damaged_read_back) {
      FaultPlan().damage_read_back_matching = "COPIA.ZPR";
      FaultPlan().damaged_read_backs = 1;
    }
    TDefinitionRecipe recipe = DisketteSpec();
    recipe.recovery = 10;
    TRecordingView view;
    int recovery_prompts = 0;
    view.on_ask = [&](const std::string& text) {
      const int k = AskedFor(text);
      // Only the first recovery prompt gets the case's condition; every other prompt lifts the
      // space override and the open failure. With leave_diskette_1, the lambda returns before
      // inserting, so diskette 1 from the Re-introduza prompt stays in.
      if (k == 4 && ++recovery_prompts == 1) {
        if (c.leave_diskette_1) return;
        FaultPlan().free_space_override = c.free_space;
        if (c.refused_write) {
          // Creating files fails for paths matching diskette4, the recovery diskette's folder.
          FaultPlan().fail_open_matching = "diskette4";
          FaultPlan().fail_creates_only = true;
        }
      } else {
        FaultPlan().free_space_override = -1;
        FaultPlan().fail_open_matching.clear();
      }
      Insert(k);
    };
    ASSERT_EQ(Backup(recipe, view), "");
    // One refusal and one retry: exactly two recovery prompts and one error. Only the error's
    // start is compared, since some messages continue.
    EXPECT_EQ(recovery_prompts, 2);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].substr(0, c.error.size()), c.error);
    // Only the too-little-room case sets free_space. Its error must end by naming the state copy
    // as where the recovery data stays.
    if (c.free_space >= 0) {  // the way out is said, with where the data stays
      const std::string end = T("Introduza uma diskette com mais espaço, ou cancele: os dados de "
                                "recuperação ficam em ") +
                              StateCopy("ZPR") + ".";
      // std::min keeps substr in range when the error is shorter than the expected ending, so the
      // check fails instead of throwing.
      EXPECT_EQ(view.errors[0].substr(view.errors[0].size() -
                                      std::min(end.size(), view.errors[0].size())),
                end);
    }
    EXPECT_EQ(view.stages.back(), "Terminado");
    // Whatever the refusal, diskette 1 keeps only volume 1: recovery data is never written onto
    // it.
    EXPECT_EQ(ListDir(Disk(1)), std::vector<std::string>{"COPIA.ZPV"}) << "diskette 1 untouched";
    EXPECT_EQ(ReadFile(Disk(4, "COPIA.ZPR")), ReadFile(StateCopy("ZPR")));
    // CopiedSet(0) gathers all four diskettes, and the gathered set scans as intact.
    const TRepairScan scan = ScanForRepair(CopiedSet(0) + "/COPIA.ZPV");
    EXPECT_TRUE(scan.Intact());
  }
}

TEST_F(DiskettesTest, GivingUpTheRecoveryDisketteKeepsTheSetAndTheStateCopy) {
  BlankDiskettes();
  TDefinitionRecipe recipe = DisketteSpec();
  recipe.recovery = 10;
  TRecordingView view;
  Swapping(view);
  // Yes to diskettes 1, 2, 3 and to diskette 1 again; the fifth answer cancels at the recovery
  // prompt.
  view.diskette_answers = {true, true, true, true, false};  // Cancel at the recovery prompt
  ASSERT_EQ(Backup(recipe, view), "");
  EXPECT_EQ(view.prompts.back(), kRecoveryPrompt);
  EXPECT_EQ(view.stages.back(), "Terminado");
  EXPECT_EQ(view.warnings, std::vector<std::string>{
                               T("sem diskette de recuperação: os dados de recuperação ficam só "
                                 "em ") +
                               StateCopy("ZPR")});
  // The recovery diskette stays empty, yet the run ends "Terminado", sets LastDate and warns that
  // the data is only in the state copy.
  EXPECT_TRUE(ListDir(Disk(4)).empty());
  EXPECT_NE(LastDateText(DefinitionFile()), "");
  // Diskette 2 is left out as lost. With the state copy added as COPIA.ZPR, the folder scans as
  // damaged but repairable.
  const std::string folder = CopiedSet(2);
  std::filesystem::copy_file(StateCopy("ZPR"), folder + "/COPIA.ZPR");
  const TRepairScan scan = ScanForRepair(folder + "/COPIA.ZPV");
  EXPECT_FALSE(scan.Intact());
  EXPECT_TRUE(scan.Repairable()) << "the state copy rebuilds a lost diskette";
}

TEST_F(DiskettesTest, RecoveryDataThatCannotBeEncodedLeavesTheWholeSet) {
  BlankDiskettes();
  TDefinitionRecipe recipe = DisketteSpec();
  recipe.recovery = 10;
  TRecordingView view;
  view.on_ask = [this](const std::string& text) {
    // From the last prompt for the set on, nothing can be created in the temporary directory.
    if (text == Prompt("Re-introduza ", 1)) {
      FaultPlan().fail_open_matching = Tmp();
      FaultPlan().fail_creates_only = true;
    }
    Insert(AskedFor(text));
  };
  ASSERT_EQ(Backup(recipe, view), "");
  // FaultPlan is reset before the checks, so the verification below opens files normally.
  FaultPlan() = {};
  EXPECT_EQ(view.stages.back(), "Terminado");
  // Because the recovery data could not be written, no recovery prompt follows. There is one
  // warning and no state copy, and the set still verifies.
  EXPECT_EQ(view.prompts.back(), Prompt("Re-introduza ", 1)) << "no recovery diskette asked for";
  ASSERT_EQ(view.warnings.size(), 1u);
  EXPECT_EQ(view.warnings[0].rfind(T("os dados de recuperação não foram gravados: "), 0), 0u)
      << view.warnings[0];
  EXPECT_EQ(StateCopy("ZPR"), "");
  EXPECT_TRUE(Leftovers().empty());
  TRestoreRecorder verify_view;
  verify_view.on_diskette = [this](int32_t k) { Insert(k); };
  const TVerifyReport report = TArchiveVerifier(verify_view).Verify(Disk(1, "COPIA.ZPV"));
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
}

TEST_F(DiskettesTest, ACheckFileThatFailsOnTheLastDisketteIsNotLeftThere) {
  const struct {
    const char* what;
    bool damaged_read_back;  // else it cannot be written on the diskette
    std::string problem;
  } cases[] = {
      {"a read-back that differs", true,
       T(" não se lê da diskette igual ao que foi gravado e foi apagado")},
      {"a write that fails", false, T(" não ficou na diskette (")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BlankDiskettes();
    FaultPlan() = {};
    // One case damages the read-back of COPIA.ZPC once; the other makes creating its temporary
    // file on diskette 3 fail.
    if (c.damaged_read_back) {
      FaultPlan().damage_read_back_matching = "COPIA.ZPC";
      FaultPlan().damaged_read_backs = 1;
    } else {
      // The temporary file the check file is written to on the last diskette cannot be made.
      FaultPlan().fail_open_matching = Disk(3, "sal");
      FaultPlan().fail_creates_only = true;
    }
    TRecordingView view;
    Swapping(view);
    ASSERT_EQ(Backup(DisketteSpec(), view), "");
    FaultPlan() = {};
    EXPECT_EQ(view.stages.back(), "Terminado");
    // Either way, diskette 3 keeps only its volume; no failed check file is left there.
    EXPECT_EQ(ListDir(Disk(3)), std::vector<std::string>{"COPIA.003"});
    ASSERT_EQ(view.warnings.size(), 1u);
    const std::string& warning = view.warnings[0];
    // The warning starts with the check file's path and the case's problem, and ends with the
    // state copy's path.
    const std::string start = T("o ficheiro de verificação ") + Disk(3, "COPIA.ZPC") + c.problem;
    const std::string end = T("; fica a cópia em ") + StateCopy("ZPC");
    EXPECT_EQ(warning.substr(0, start.size()), start) << warning;
    EXPECT_EQ(warning.substr(warning.size() - std::min(end.size(), warning.size())), end);
    // The copy in the state folder still checks the set.
    TRestoreRecorder verify_view;
    verify_view.on_diskette = [this](int32_t k) { Insert(k); };
    const TVerifyReport report = TArchiveVerifier(verify_view).Verify(Disk(1, "COPIA.ZPV"));
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_TRUE(report.checksums);
  }
}

TEST_F(DiskettesTest, VolumesInDriveAWithoutDisketteSwapsAreReadBack) {
  TDefinitionRecipe recipe = DisketteSpec(2 + 16);  // volumes on whatever medium the drive holds
  // Only the read-back opens volume 1 under its name: it fails as an unreadable medium would.
  FaultPlan().fail_open_matching = "COPIA.ZPV";
  FaultPlan().open_errno = 5;  // EIO
  const std::string error = Backup(recipe);
  FaultPlan() = {};
  EXPECT_EQ(
      error.rfind(T("A cópia gravada não se leu de volta (") + Disk(1, "COPIA.ZPV") + "): ", 0), 0u)
      << error;
  // After the failed read-back, volume 1 is no longer in the drive.
  EXPECT_FALSE(Exists(Disk(1, "COPIA.ZPV"))) << "the commit is undone";
  // Without the fault, the same definition writes every file of the set into the drive's one
  // folder.
  EXPECT_EQ(Backup(recipe), "");
  EXPECT_EQ(ListDir(Disk(1)),
            (std::vector<std::string>{"COPIA.002", "COPIA.003", "COPIA.ZPC", "COPIA.ZPM",
                                      "COPIA.ZPV"}));
}

TEST_F(DiskettesTest, EachDisketteSetOfALabelFindsItsOwnStateCopy) {
  // Two diskette sets of one label, each diskette's files kept; their check files only in the
  // state folder (the last diskettes lost).
  std::map<int, std::map<std::string, std::string>> sets[2];
  for (int set = 0; set < 2; ++set) {
    BlankDiskettes();
    // Each set's source gets its set number appended, so the two sets differ.
    WriteFile(Src("dados.bin"), ReadFile(Src("dados.bin")) + std::to_string(set));
    TRecordingView view;
    Swapping(view);
    ASSERT_EQ(Backup(DisketteSpec(), view), "");
    for (int k = 1; k <= 3; ++k) {
      // Only diskette 3 holds the check file. std::remove on diskettes 1 and 2, where it is
      // absent, just fails, and every remaining file is kept.
      std::remove(Disk(k, "COPIA.ZPC").c_str());
      for (const std::string& name : ListDir(Disk(k))) sets[set][k][name] = ReadFile(Disk(k, name));
    }
  }
  size_t copies = 0;
  // Counts the .ZPC names in the state folder directly, since StateCopy expects at most one.
  for (const std::string& name : ListDir(State("salvor"))) {
    copies += name.size() > 4 && name.substr(name.size() - 4) == ".ZPC";
  }
  EXPECT_EQ(copies, 2u) << "one copy per set";
  for (int set = 0; set < 2; ++set) {
    SCOPED_TRACE(set);
    BlankDiskettes();
    // Each set's kept files go back on blank diskettes before it is verified alone.
    for (const auto& [k, files] : sets[set]) {
      for (const auto& [name, bytes] : files) WriteFile(Disk(k, name), bytes);
    }
    TRestoreRecorder verify_view;
    verify_view.on_diskette = [this](int32_t k) { Insert(k); };
    const TVerifyReport report = TArchiveVerifier(verify_view).Verify(Disk(1, "COPIA.ZPV"));
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_TRUE(report.checksums) << "its own copy found among two";
  }
}

TEST_F(DiskettesTest, AStateCopyThatMightBeTheSetsOwnIsNamedNotUsed) {
  // The check file only in the state folder, and a byte of the title in diskette 1's catalogue
  // changed: the copy cannot be told from another set's of the same length.
  BlankDiskettes();
  TRecordingView view;
  Swapping(view);
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  std::remove(Disk(3, "COPIA.ZPC").c_str());
  std::string volume = ReadFile(Disk(1, "COPIA.ZPV"));
  // Flips the low bit of byte 30 of volume 1, the title byte named in the comment above.
  volume[30] = static_cast<char>(volume[30] ^ 0x01);
  WriteFile(Disk(1, "COPIA.ZPV"), volume);
  Insert(1);
  TRestoreRecorder verify_view;
  verify_view.on_diskette = [this](int32_t k) { Insert(k); };
  const TVerifyReport report = TArchiveVerifier(verify_view).Verify(Disk(1, "COPIA.ZPV"));
  // Checksums are not checked, and the structure-only note names the state copy as having this
  // set's length.
  EXPECT_FALSE(report.checksums);
  EXPECT_NE(report.structure_only.find(StateCopy("ZPC") + T(" tem o comprimento desta cópia")),
            std::string::npos)
      << report.structure_only;
}

}  // namespace
}  // namespace salvor::test
