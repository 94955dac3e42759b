// The restore run on archives written byte by byte: round trips, volumes, diskettes, cancel,
// name mismatch, moved and targeted sections.
#include "restore/TRestoreEngine.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreRunTest = RestoreFixture;

// Builds a four-section archive below root: three files at root (among them an empty file and a
// 150000-byte one), one file with non-ASCII letters in its name in sub, one in sub/fundo, and
// "outra", which has no files but must still come back as a folder.
TTestArchive Tree(const std::string& root) {
  TTestArchive a;
  a.sections = {
      {root, {{"a.txt", "alfa"}, {"vazio.txt", ""}, {"grande.bin", Content(150000, 1)}}},
      {root + "/sub", {{T("Secção.doc"), Content(5000, 2)}}},
      {root + "/sub/fundo", {{"z", Content(40000, 3)}}},
      {root + "/outra", {}},
  };
  return a;
}

// Each file is read back by its UTF-8 path and must match in bytes and DOS time. ASSERT_TRUE
// returns from this helper, so the first missing file ends all the checks that follow it.
void ExpectRestored(const TTestArchive& a) {
  for (const auto& s : a.sections) {
    for (const auto& f : s.files) {
      const std::string path = s.path + "/" + ToUtf8(f.name);
      ASSERT_TRUE(Exists(path)) << path;
      EXPECT_EQ(ReadFile(path), f.content) << path;
      EXPECT_EQ(FileDosTime(s.path + "/" + f.name), f.time) << path;
    }
  }
}

// A full round trip: afterwards the engine is back to Idle, its last result is Done and the total
// progress reached 100.
TEST_F(RestoreRunTest, TreeRestoresToIdenticalBytesAndTimes) {
  const TTestArchive a = Tree(At("out"));
  EXPECT_EQ(Run(a), "Terminado");
  ExpectRestored(a);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(engine_.Status(), TRestoreStatus::Idle);
  EXPECT_EQ(engine_.LastResult(), TRestoreStatus::Done);
  EXPECT_EQ(view_.last_total, 100);
  // The stages of a run, and no file left behind in the temporary directory.
  EXPECT_EQ(view_.stages.front(), T("Operação em curso..."));
  // The stage just before the final one must be "Finalizando".
  EXPECT_EQ(view_.stages[view_.stages.size() - 2], "Finalizando");
  // The listing is compared in sorted order; it holds the empty section "outra" and the nested
  // "sub" as folders.
  EXPECT_TRUE(TempLeftovers().empty());
  // Only the restored files are in the section directories: no temporary files beside them.
  EXPECT_EQ(ListDir(At("out")),
            (std::vector<std::string>{"a.txt", "grande.bin", "outra", "sub", "vazio.txt"}));
}

// For two files followed by an empty section, the rows go: counter 1 of 2, section 1 in progress
// (1), a done count for each file (1, then 2), section 1 done (2), then counter 2 of 2. The empty
// section still passes through in progress and done, with no done counts.
TEST_F(RestoreRunTest, SectionRowsFollowTheRun) {
  TTestArchive a;
  a.sections = {{At("o1"), {{"a", "1"}, {"b", "2"}}}, {At("o2"), {}}};
  EXPECT_EQ(Run(a), "Terminado");
  EXPECT_EQ(view_.section_calls,
            (std::vector<std::string>{"counter 1 2", "state 1 1", "done 1 1", "done 1 2",
                                      "state 1 2", "counter 2 2", "state 2 1", "state 2 2"}));
}

TEST_F(RestoreRunTest, SingleVolumeIsReadWithoutJoining) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", Content(70000, 4)}}}};
  // This starts at 99, so the test also fails if ProcessEvents is never called.
  size_t temp_files_during_run = 99;
  // Samples the temporary files at each event: a single volume must be read in place, never joined
  // into a temporary stream.
  view_.on_events = [&] { temp_files_during_run = TempLeftovers().size(); };
  EXPECT_EQ(Run(a), "Terminado");
  EXPECT_EQ(temp_files_during_run, 0u);
  EXPECT_TRUE(view_.diskettes_asked.empty());
  EXPECT_EQ(std::count(view_.stages.begin(), view_.stages.end(), "Reconstruindo dados"), 0);
}

TEST_F(RestoreRunTest, ThreeVolumesBesideTheChosenFileAreJoined) {
  TTestArchive a = Tree(At("out"));
  // A volume size of a third of the archive plus one byte gives exactly three volumes: two full
  // ones and a shorter last one.
  a.options = 2 | 16;  // hard disk, fixed-size volumes
  const auto names = a.WriteVolumes(At("v/SEMANA"), a.Bytes().size() / 3 + 1);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(NameOf(names[1]), "SEMANA.002");
  EXPECT_EQ(NameOf(names[2]), "SEMANA.003");
  size_t temp_files_during_run = 0;
  view_.on_events = [&] { temp_files_during_run = TempLeftovers().size(); };
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  EXPECT_EQ(engine_.VolumeCount(), 3);
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  // While the run is going, only one temporary file exists, and it is removed before the run ends.
  EXPECT_EQ(temp_files_during_run, 1u);  // the joined stream
  EXPECT_TRUE(TempLeftovers().empty());
  // Joining the volumes is the stage that comes right after the first one.
  EXPECT_EQ(view_.stages[1], "Reconstruindo dados");
  ExpectRestored(a);
}

TEST_F(RestoreRunTest, AMissingMiddleVolumeTakesOnlyTheFilesWhoseBytesItHolds) {
  // Four files of 3000 bytes that do not compress, in volumes of 5000 bytes: the first and the
  // last lie wholly in volumes 1 and 3, the middle two partly in volume 2.
  TTestArchive a;
  a.options = 2 | 16;
  a.sections = {{At("out"), {}}, {At("out/sub"), {}}};
  for (int i = 0; i < 4; ++i) {
    std::string bytes(3000, '\0');
    // Each file gets its own seed (1, 8, 15, 22) for a linear congruential sequence. Its high bits
    // become the bytes, so they don't compress and each stored file stays near 3000 bytes.
    unsigned x = 7u * static_cast<unsigned>(i) + 1u;
    for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    // i / 2 puts a and b in the first section and c and d in the second.
    a.sections[i / 2].files.push_back({std::string(1, static_cast<char>('a' + i)), bytes});
  }
  const auto names = a.WriteVolumes(At("v/SEMANA"), 5000);
  ASSERT_EQ(names.size(), 3u);
  // Removing the middle volume leaves only volumes 1 and 3.
  DeleteFile(names[1]);
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  const TBackupSection& first = *engine_.Catalogue().Section(0);
  const TBackupSection& second = *engine_.Catalogue().Section(1);
  // These two checks make sure of the layout the test relies on: a ends inside volume 1 and d
  // starts after byte 10000, so it lies in volume 3.
  ASSERT_LT(first.GetFile(0).DataPos + first.GetFile(0).StoredSize, 5000);
  ASSERT_GT(second.GetFile(1).DataPos, 10000);
  engine_.Execute();

  // The run ends in error, yet a and d are still written; b and c are each reported with the
  // missing volume as the reason.
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  EXPECT_EQ(ReadFile(At("out/a")), a.sections[0].files[0].content);
  EXPECT_EQ(ReadFile(At("out/sub/d")), a.sections[1].files[1].content);
  EXPECT_FALSE(Exists(At("out/b")));
  EXPECT_FALSE(Exists(At("out/sub/c")));
  ASSERT_EQ(view_.errors.size(), 1u);
  const std::string why = T(" (está no volume 2, que não foi encontrado)");
  EXPECT_EQ(view_.errors[0], T("O volume 2 (") + names[1] + T(") não foi encontrado!\n") +
                                 T("2 ficheiros dos outros volumes foram repostos.\n") +
                                 T("Não foi possível repor 2 ficheiros:\n") + At("out/b") + why +
                                 "\n" + At("out/sub/c") + why);
  // A run that ends in error leaves no temporary files behind.
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(RestoreRunTest, ACancelledRestoreSaysHowManyFilesWereRestoredAndWhere) {
  struct TCase {
    const char* what;
    std::string target;  // "" restores in place
    std::string place;
  };
  const TCase cases[] = {{"in place", "", "nos seus lugares"},
                         {"below a target", At("alvo"), "em " + At("alvo")}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTestArchive a;
    a.sections = {{At("out"), {{"um", "1"}, {"grande", Content(400000, 5)}, {"seguinte", "x"}}}};
    // A fresh recorder for each case, so the reports of the first case are not counted again in
    // the second.
    view_ = TRestoreRecorder();
    ASSERT_TRUE(Open(a));
    if (!c.target.empty()) engine_.SetTarget(c.target);
    // Asked while "grande" is written: it is finished, "seguinte" never started.
    view_.on_events = [&] {
      if (view_.files.size() == 2) engine_.RequestCancel();
    };
    engine_.Execute();
    EXPECT_EQ(view_.FinalStage(), "Cancelado");
    // Two files were restored: "grande" was finished even though the cancel was asked while it was
    // being written.
    EXPECT_EQ(view_.reports,
              std::vector<std::string>{
                  T("Antes de cancelar, já tinham sido repostos 2 ficheiros ") + c.place + "."});
  }
}

TEST_F(RestoreRunTest, VolumeThatCannotBeReadEndsWithError) {
  TTestArchive a = Tree(At("out"));
  a.options = 2 | 16;
  const auto names = a.WriteVolumes(At("v/SEMANA"), a.Bytes().size() / 3 + 1);
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  // The fault is set only after OpenArchive, so opening the archive succeeds and only the opening
  // of the third volume during the run fails.
  FaultPlan().fail_open_matching = "SEMANA.003";
  engine_.Execute();
  ASSERT_EQ(view_.errors.size(), 1u);
  // The error passes on the text of the failed open.
  EXPECT_NE(view_.errors[0].find("File access denied"), std::string::npos);
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  // The joined temporary stream is removed even when the run fails.
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(RestoreRunTest, DisketteBackupAsksForEveryDiskette) {
  TTestArchive a = Tree(At("out"));
  // A diskette backup, which makes the engine ask for each volume in drive A:.
  a.options = 1 | 8;
  a.label = "DISCO";  // five letters, padded with NULs in the header
  // The volumes wait outside drive A:; each prompt puts the asked one in.
  const auto names = a.WriteVolumes(At("pilha/DISCO"), a.Bytes().size() / 4 + 1);
  const std::string drive = At("floppy");
  WriteFile(drive + "/.keep", "");
  // SALVOR_DRIVE_A makes the engine read drive A: from this folder.
  setenv("SALVOR_DRIVE_A", drive.c_str(), 1);
  view_.on_diskette = [&](int32_t k) {
    // Empties the drive, then puts in volume k (1-based), much as swapping a diskette.
    for (const auto& n : ListDir(drive)) DeleteFile(drive + "/" + n);
    WriteFile(drive + "/" + NameOf(names[k - 1]), ReadFile(names[k - 1]));
  };
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  EXPECT_EQ(engine_.Catalogue().Label, "DISCO");
  engine_.Execute();
  // Unset before the ASSERTs below, so that a failing check cannot leave the variable set for
  // later tests.
  unsetenv("SALVOR_DRIVE_A");
  ASSERT_GE(names.size(), 3u);
  ASSERT_EQ(view_.diskettes_asked.size(), names.size());
  // Every diskette is asked for once, in order, the first one included, even though the archive
  // was opened from the pile.
  for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(view_.diskettes_asked[k], int32_t(k + 1));
  EXPECT_EQ(NameOf(names[0]), "DISCO.ZPV");
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  ExpectRestored(a);
}

TEST_F(RestoreRunTest, DisketteNotInTheDriveIsAskedForAgain) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "alfa"}}}};
  a.options = 1 | 8;
  const std::string drive = At("floppy");
  // A volume of 1 MiB holds this whole archive, so there is a single diskette.
  const auto names = a.WriteVolumes(drive + "/TESTE", 1 << 20);
  setenv("SALVOR_DRIVE_A", drive.c_str(), 1);
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  // The first OK finds the drive empty; the same diskette is asked for again.
  const std::string saved = ReadFile(names[0]);
  // Removed after OpenArchive, so the catalogue is already read but the drive is empty when the
  // run asks for it.
  DeleteFile(names[0]);
  int asked = 0;
  view_.on_diskette = [&](int32_t) {
    // Only the second prompt puts the diskette back; the first OK finds nothing and the same
    // diskette is asked for again.
    if (++asked == 2) WriteFile(names[0], saved);
  };
  engine_.Execute();
  unsetenv("SALVOR_DRIVE_A");
  EXPECT_EQ(view_.diskettes_asked, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  EXPECT_EQ(ReadFile(At("out/a")), "alfa");
}

TEST_F(RestoreRunTest, CancelAtDisketteNeedsConfirmation) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "alfa"}}}};
  a.options = 1 | 8;
  const std::string drive = At("floppy");
  const auto names = a.WriteVolumes(drive + "/TESTE", 1 << 20);
  setenv("SALVOR_DRIVE_A", drive.c_str(), 1);
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  // Cancel at the first prompt, answer No, so diskette 1 is asked for again; Cancel again and
  // answer Yes, and the run ends Cancelled.
  view_.diskette_answers = {false, false};  // Cancel, then Cancel again
  view_.confirm_answers = {false, true};    // No (asked again), then Yes
  engine_.Execute();
  unsetenv("SALVOR_DRIVE_A");
  EXPECT_EQ(view_.diskettes_asked, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(view_.confirms, 2);
  EXPECT_EQ(view_.FinalStage(), "Cancelado");
  EXPECT_EQ(engine_.LastResult(), TRestoreStatus::Cancelled);
  // Nothing was written, and no temporary file remains.
  EXPECT_FALSE(Exists(At("out/a")));
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(RestoreRunTest, NameMismatchStopsTheRunAfterTheEarlierFiles) {
  TTestArchive a;
  a.sections = {{At("out"), {{"um", "1"}, {"dois", "2"}, {"tres", "3"}}}};
  // The entry in the data keeps a name that differs from the catalogue's name only in case; that
  // is enough to count as a mismatch.
  a.sections[0].files[1].entry_name = "DOIS";
  EXPECT_EQ(Run(a), "Erro!");
  EXPECT_EQ(view_.errors, std::vector<std::string>{T(
                              "Discrepância entre nomes de ficheiros no directório e nos dados!")});
  // The files before the mismatch stay written. Neither spelling of the mismatched name is
  // created, and the run does not go on to "tres".
  EXPECT_EQ(ReadFile(At("out/um")), "1");
  EXPECT_FALSE(Exists(At("out/dois")));
  EXPECT_FALSE(Exists(At("out/DOIS")));
  EXPECT_FALSE(Exists(At("out/tres")));
}

TEST_F(RestoreRunTest, CancelDuringALargeFileLetsItFinish) {
  TTestArchive a;
  a.sections = {{At("out"), {{"grande", Content(400000, 5)}, {"seguinte", "x"}}}};
  view_.on_events = [&] {
    // The second event falls while the 400000-byte file is being written.
    if (view_.events == 2) engine_.RequestCancel();
  };
  EXPECT_EQ(Run(a), "Cancelado");
  // The file being written when the cancel came is finished in full, and the next one is never
  // started.
  EXPECT_EQ(ReadFile(At("out/grande")), a.sections[0].files[0].content);
  EXPECT_FALSE(Exists(At("out/seguinte")));
  EXPECT_EQ(engine_.Status(), TRestoreStatus::Idle);
  // The section is marked cancelled (3), never done.
  EXPECT_EQ(view_.section_calls.back(), "state 1 3");
}

// The same engine runs twice: the second Execute puts back the deleted file and writes over the
// changed one.
TEST_F(RestoreRunTest, SecondExecuteRestoresAgain) {
  const TTestArchive a = Tree(At("out"));
  EXPECT_EQ(Run(a), "Terminado");
  DeleteFile(At("out/a.txt"));
  WriteFile(At("out/sub/fundo/z"), "mudado");
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  ExpectRestored(a);
}

TEST_F(RestoreRunTest, ExistingFilesAreOverwritten) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "novo"}}}};
  WriteFile(At("out/a"), "um texto antigo e mais comprido");
  EXPECT_EQ(Run(a), "Terminado");
  // A shorter archived file replaces a longer one with no old tail left, so the earlier content is
  // cut off, not just overwritten.
  EXPECT_EQ(ReadFile(At("out/a")), "novo");
}

TEST_F(RestoreRunTest, MovedFirstSectionTakesItsNestedSectionsAlong) {
  // The recorded places lie below a regular file, so nothing can be written there.
  WriteFile(At("ficheiro"), "");
  TTestArchive a = Tree(At("ficheiro/orig"));
  // "origem2" starts with the letters "orig" but is not below the folder "ficheiro/orig", so it
  // does not move with the first section.
  a.sections.push_back({At("ficheiro/origem2"), {{"fora", "f"}}});
  ASSERT_TRUE(Open(a));
  engine_.MoveFirstSection(At("novo"));
  EXPECT_EQ(engine_.Catalogue().Section(0)->Path, At("novo"));
  // The nested section ficheiro/orig/sub/fundo becomes novo/sub/fundo, while section 4 keeps its
  // recorded path.
  EXPECT_EQ(engine_.Catalogue().Section(2)->Path, At("novo/sub/fundo"));
  EXPECT_EQ(engine_.Catalogue().Section(4)->Path, At("ficheiro/origem2"));
  // A second move is worked out from the recorded paths, not from "novo", and the trailing slash
  // does not double the separator: section 1 becomes novo2/sub.
  engine_.MoveFirstSection(At("novo2/"));  // moving again starts from the recorded paths
  EXPECT_EQ(engine_.Catalogue().Section(1)->Path, At("novo2/sub"));
  engine_.Execute();
  EXPECT_EQ(ReadFile(At("novo2/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("novo2/sub/fundo/z")), a.sections[2].files[0].content);
  // The section outside the moved tree could not be written where it was recorded.
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  // The one failure is the file "fora", whose recorded place lies below a regular file.
  EXPECT_EQ(engine_.FailedCount(), 1);
}

TEST_F(RestoreRunTest, SectionRowsCountTheChosenFilesOnly) {
  TTestArchive a;
  a.sections = {{At("o1"), {{"a", "1"}, {"b", "2"}, {"c", "3"}}}, {At("o2"), {{"d", "4"}}}};
  ASSERT_TRUE(Open(a));
  // Only b and c of the first section are chosen, and nothing of the second.
  engine_.SetSelection({{false, true, true}, {false}});
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  // The first row's done counts stop at 2, the chosen files, not at 3. The section with nothing
  // chosen gets its counter but no state changes, unlike the empty section in
  // SectionRowsFollowTheRun.
  EXPECT_EQ(view_.section_calls,
            (std::vector<std::string>{"counter 1 2", "state 1 1", "done 1 1", "done 1 2",
                                      "state 1 2", "counter 2 2"}));
}

TEST_F(RestoreRunTest, TargetKeepsRecordedPathsBelowIt) {
  TTestArchive a = Tree("/home/ana/docs");
  a.sections.push_back({"/var/outra", {{"v", "v"}}});
  ASSERT_TRUE(Open(a));
  engine_.SetTarget(At("alvo"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  // An absolute recorded path is kept in full below the target: /home/ana/docs becomes
  // alvo/home/ana/docs.
  EXPECT_EQ(ReadFile(At("alvo/home/ana/docs/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("alvo/home/ana/docs/sub/") + ToUtf8(T("Secção.doc"))),
            a.sections[1].files[0].content);
  EXPECT_EQ(ReadFile(At("alvo/var/outra/v")), "v");
}

TEST_F(RestoreRunTest, IntoFolderPutsEachSectionUnderItsOwnName) {
  TTestArchive a = Tree("/home/ana/docs");
  a.sections.push_back({"/var/outra", {{"v", "v"}}});
  ASSERT_TRUE(Open(a));
  // Section 2 (/home/ana/docs/sub/fundo) goes under the last name of its top section, giving
  // alvo/docs/sub/fundo. An index beyond the sections gives "".
  EXPECT_EQ(engine_.IntoFolderPath(At("alvo"), 2), At("alvo/docs/sub/fundo"));
  EXPECT_EQ(engine_.IntoFolderPath(At("alvo"), 9), "");
  engine_.SetIntoFolder(At("alvo"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  EXPECT_EQ(ReadFile(At("alvo/docs/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("alvo/docs/sub/fundo/z")), a.sections[2].files[0].content);
  EXPECT_EQ(ReadFile(At("alvo/outra/v")), "v");
  // Nothing but the two top-level names is created in the folder.
  EXPECT_EQ(ListDir(At("alvo")), (std::vector<std::string>{"docs", "outra"}));
}

TEST_F(RestoreRunTest, TargetThenMovedFirstSection) {
  TTestArchive a = Tree("/home/ana/docs");
  a.sections.push_back({"/var/outra", {{"v", "v"}}});
  ASSERT_TRUE(Open(a));
  engine_.SetTarget(At("alvo"));
  engine_.MoveFirstSection(At("primeira"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  // Moving the first section takes its tree out of the target, while the other sections stay below
  // the target.
  EXPECT_EQ(ReadFile(At("primeira/a.txt")), "alfa");
  EXPECT_TRUE(Exists(At("primeira/sub/fundo/z")));
  EXPECT_EQ(ReadFile(At("alvo/var/outra/v")), "v");
}

// Destinations are fixed for a whole run: a change asked for between two files is ignored, so
// that one run never splits the backup across two folders.
TEST_F(RestoreRunTest, DestinationDoesNotChangeDuringARun) {
  TTestArchive a;
  a.sections = {{At("gravado"), {{"a", Content(100000, 1)}, {"b", Content(10, 2)}}},
                {At("outra"), {{"c", "gama"}}}};
  ASSERT_TRUE(Open(a));
  // Set before the run, so this move does take effect.
  engine_.MoveFirstSection(At("um"));
  view_.on_events = [&] {
    // Called at every event of the run; none of these changes may reach the files still to be
    // written.
    engine_.MoveFirstSection(At("dois"));
    engine_.ChangeDestination(At("dois"));
    engine_.SetTarget(At("dois"));
  };
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  EXPECT_TRUE(Exists(At("um/a")));
  EXPECT_TRUE(Exists(At("um/b")));
  EXPECT_EQ(ReadFile(At("outra/c")), "gama");
  // No folder named "dois" is ever created.
  EXPECT_FALSE(Exists(At("dois")));
}

TEST_F(RestoreRunTest, WindowsSectionsRestoreUnderATarget) {
  TTestArchive a;
  a.sections = {{"C:\\DADOS\\Modelos", {{"carta.doc", "carta"}}},
                {"C:\\DADOS\\Modelos\\Sub", {{"x.xls", "x"}}}};
  ASSERT_TRUE(Open(a));
  engine_.SetTarget(At("alvo"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  // A drive-letter path becomes a path below the target: the colon is dropped and the backslashes
  // become separators.
  EXPECT_EQ(ReadFile(At("alvo/C/DADOS/Modelos/carta.doc")), "carta");
  EXPECT_EQ(ReadFile(At("alvo/C/DADOS/Modelos/Sub/x.xls")), "x");
}

TEST_F(RestoreRunTest, WindowsSectionsFollowTheMovedFirstSection) {
  TTestArchive a;
  a.sections = {{"C:\\DADOS", {{"carta.doc", "carta"}}}, {"c:\\dados\\Sub", {{"x", "x"}}}};
  ASSERT_TRUE(Open(a));
  engine_.MoveFirstSection(At("aqui"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  // The second section's path in lower case is still taken as lying below "C:\DADOS", so it moves
  // along with the first section.
  EXPECT_EQ(ReadFile(At("aqui/Sub/x")), "x");
}

TEST_F(RestoreRunTest, WindowsSectionsInPlaceAreNotRestored) {
  TTestArchive a;
  a.sections = {{"C:\\DADOS\\Modelos", {{"carta.doc", "carta"}}}, {At("ok"), {{"b", "b"}}}};
  EXPECT_EQ(Run(a), "Erro!");
  // The in-place Windows section is the only failure; the POSIX section beside it is still
  // restored.
  EXPECT_EQ(engine_.FailedCount(), 1);
  EXPECT_EQ(ReadFile(At("ok/b")), "b");
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find("C:\\DADOS\\Modelos\\carta.doc"), std::string::npos);
  EXPECT_NE(view_.errors[0].find("escolha um destino"), std::string::npos);
  // No folder named after the drive is created.
  EXPECT_FALSE(Exists(At("C:")));
}

}  // namespace
}  // namespace salvor::test
