// Diskette volumes with drive A: as a directory, each diskette a directory of its own that is put
// into the drive at its prompt: the prompts, cancelling at a prompt, clearing diskettes, the
// free-space checks, the diskettes told apart by what they hold, and each diskette read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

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
    for (int k = 1; k <= 3; ++k) std::filesystem::create_directories(Disk(k));
    Insert(1);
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
  void Insert(int k) const { ::setenv("SALVOR_DRIVE_A", Disk(k).c_str(), 1); }
  // Answers each prompt with the diskette it asks for.
  void Swapping(TRecordingView& view) const {
    view.on_ask = [this](const std::string& text) { Insert(AskedFor(text)); };
  }
  static int AskedFor(const std::string& text) {
    return std::stoi(text.substr(text.find(T("nº ")) + T("nº ").size()));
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
  EXPECT_EQ(ListDir(Disk(1)), std::vector<std::string>{"COPIA.ZPV"});
  EXPECT_EQ(ListDir(Disk(2)), std::vector<std::string>{"COPIA.002"});
  // The check file on the last diskette, and its copy in the state folder.
  EXPECT_EQ(ListDir(Disk(3)), (std::vector<std::string>{"COPIA.003", "COPIA.ZPC"}));
  EXPECT_EQ(ReadFile(Disk(3, "COPIA.ZPC")), ReadFile(State("salvor/COPIA.ZPC")));
  const std::string v1 = ReadFile(Disk(1, "COPIA.ZPV"));
  const std::string v2 = ReadFile(Disk(2, "COPIA.002"));
  const std::string v3 = ReadFile(Disk(3, "COPIA.003"));
  EXPECT_EQ(v1.size(), 4096u);
  EXPECT_EQ(v2.size(), 4096u);
  EXPECT_EQ(ReadInt32At(v1, 16), 3);
  const TParsedArchive a = ParseArchive(v1 + v2 + v3);
  EXPECT_EQ(a.total_length, static_cast<int32_t>(v1.size() + v2.size() + v3.size()));
  EXPECT_EQ(Expand(a.entries.at(0).bytes), ReadFile(Src("dados.bin")));
  EXPECT_EQ(engine.FirstVolumeName(), Disk(1, "COPIA.ZPV"));
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(Exists(Out()));
}

TEST_F(DiskettesTest, CancelThenNoAsksForTheSameDisketteAgain) {
  TRecordingView view;
  Swapping(view);
  view.diskette_answers = {true, false, true};
  view.confirm_answers = {false};
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Introduza ", 2),
                                      Prompt("Introduza ", 2), Prompt("Introduza ", 3),
                                      Prompt("Re-introduza ", 1)}));
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "ConfirmCancel"), 1);
  EXPECT_EQ(view.stages.back(), "Terminado");
  EXPECT_EQ(ReadInt32At(ReadFile(Disk(1, "COPIA.ZPV")), 16), 3);
}

TEST_F(DiskettesTest, CancelThenYesEndsCancelledWithoutTheCount) {
  TRecordingView view;
  Swapping(view);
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
  view.diskette_answers = {false};
  view.confirm_answers = {true};
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.prompts,
            (std::vector<std::string>{Prompt("Introduza ", 1), Prompt("Re-introduza ", 1)}));
  EXPECT_EQ(view.stages.back(), "Cancelado");
  EXPECT_TRUE(ListDir(Disk(1)).empty());
}

TEST_F(DiskettesTest, FormatClearsEachNewDiskette) {
  WriteFile(Disk(1, "velho.txt"), "velho");
  WriteFile(Disk(1, "outro.dat"), "outro");
  TDefinitionRecipe recipe = DisketteSpec();
  recipe.vol_sizes = 1440;
  TRecordingView keep;
  ASSERT_EQ(Backup(recipe, keep), "");
  EXPECT_EQ(ListDir(Disk(1)),
            (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPV", "outro.dat", "velho.txt"}));

  TRecordingView view;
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
  std::filesystem::create_directories(root_ / "outra");
  TRecordingView view;
  bool swapped = false;
  view.on_ask = [&](const std::string& text) {
    Insert(AskedFor(text));
    if (text == Prompt("Re-introduza ", 1) && !swapped) {
      swapped = true;  // the same file system: only what it holds tells the diskettes apart
      ::setenv("SALVOR_DRIVE_A", (root_ / "outra").c_str(), 1);
    }
  };
  ASSERT_EQ(Backup(DisketteSpec(), view), "");
  EXPECT_EQ(view.errors, std::vector<std::string>{T("Esta nao é a primeira diskette!")});
  EXPECT_EQ(std::count(view.prompts.begin(), view.prompts.end(), Prompt("Re-introduza ", 1)), 2);
  EXPECT_EQ(ReadInt32At(ReadFile(Disk(1, "COPIA.ZPV")), 16), 3);
  EXPECT_TRUE(ListDir(root_ / "outra").empty());
}

TEST_F(DiskettesTest, ADisketteHoldingAVolumeOfThisRunIsRefusedAndNeverCleared) {
  TRecordingView view;
  view.format = true;  // "Formatar disquetes" would erase what is in the drive
  int left_in = 0;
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
    EXPECT_EQ(ReadFile(outside), "fora");
    if (format) {
      EXPECT_TRUE(view.errors.empty()) << "formatting removes the link itself";
    } else {
      EXPECT_EQ(view.errors,
                std::vector<std::string>{T("Nesta diskette, ") + Disk(2, "COPIA.002") +
                                         T(" é uma ligação simbólica e não é substituída: "
                                           "retire-a ou introduza outra diskette.")});
      EXPECT_EQ(std::count(view.prompts.begin(), view.prompts.end(), Prompt("Introduza ", 2)), 2);
    }
    EXPECT_EQ(view.stages.back(), "Terminado");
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
      if (text.rfind("Introduza ", 0) == 0) holder[k] = holder.count(k) > 0 ? other : Disk(k);
      ::setenv("SALVOR_DRIVE_A", holder.at(k).c_str(), 1);
    };
    ASSERT_EQ(Backup(DisketteSpec(), view), "");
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
    EXPECT_FALSE(Exists(bad)) << "what did not read back is not left as the volume";
    EXPECT_TRUE(Exists(other + "/" + c.damaged));

    TRestoreRecorder verify_view;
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
    EXPECT_EQ(ReadFile((root_ / "alvo") + Src("dados.bin")), ReadFile(Src("dados.bin")));
    std::filesystem::remove_all(root_ / "alvo");
  }
}

TEST_F(DiskettesTest, Diskette1ThatDoesNotReadBackWithItsCountEndsTheRunInError) {
  FaultPlan().damage_read_back_matching = "COPIA.ZPV";
  FaultPlan().read_backs_before_damage = 1;  // as written it reads back; with its count not
  FaultPlan().damaged_read_backs = 1;
  TRecordingView view;
  Swapping(view);
  const std::string error = Backup(DisketteSpec(), view);
  EXPECT_EQ(view.stages.back(), "Erro!");
  EXPECT_NE(error.find(T("O volume 1 (") + Disk(1, "COPIA.ZPV") + ")"), std::string::npos)
      << error;
  EXPECT_EQ(LastDateText(DefinitionFile()), "");
}

}  // namespace
}  // namespace salvor::test
