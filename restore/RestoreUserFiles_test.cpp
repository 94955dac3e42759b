// What a restore does to the files the user already has: newer files asked about once, the
// verification that compares and writes nothing, the whole backup sent to another folder, and
// archives shorter than their recorded length reported when they are opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreUserFilesTest = RestoreFixture;
using TNewerAnswer = TRestoreView::TNewerAnswer;

const int32_t kArchived = DosTime(2003, 1, 5, 14, 30, 8);

// Three files archived at kArchived: "novo" has a newer file at its destination, "velho" an
// older one, "falta" none.
TTestArchive ThreeFiles(const std::string& out) {
  TTestArchive a;
  a.sections = {{out, {{"novo", "copia do novo"}, {"velho", "copia do velho"}, {"falta", "f"}}}};
  return a;
}

TEST_F(RestoreUserFilesTest, NewerFilesAreAskedAboutOnceBeforeAnythingIsWritten) {
  struct TCase {
    TNewerAnswer answer;
    const char* novo;   // content of "novo" after the run
    const char* velho;  // content of "velho" after the run
    const char* stage;
    int32_t kept;
  };
  const TCase cases[] = {
      {TNewerAnswer::Replace, "copia do novo", "copia do velho", "Terminado", 0},
      {TNewerAnswer::Keep, "editado", "copia do velho", "Terminado", 1},
      {TNewerAnswer::Cancel, "editado", "antigo", "Cancelado", 0},
  };
  for (const TCase& c : cases) {
    TTempDir dir;
    WriteFile(dir / "out/novo", "editado");  // written now: newer than 2003
    WriteFile(dir / "out/velho", "antigo");
    SetFileDosTime(dir / "out/velho", DosTime(2001, 3, 4, 5, 6, 8));
    ThreeFiles(dir / "out").WriteTo(dir / "B.ZPV");
    TRestoreRecorder view;
    view.newer_answers = {c.answer};
    TRestoreEngine engine(view);
    ASSERT_TRUE(engine.OpenArchive(dir / "B.ZPV", rmRestore));
    engine.Execute();
    const int which = static_cast<int>(c.answer);
    EXPECT_EQ(view.newer_counts, std::vector<int32_t>{1}) << which;
    EXPECT_EQ(view.newer_asked, (std::vector<std::vector<std::string>>{{dir / "out/novo"}}));
    EXPECT_EQ(ReadFile(dir / "out/novo"), c.novo) << which;
    EXPECT_EQ(ReadFile(dir / "out/velho"), c.velho) << which;
    EXPECT_EQ(Exists(dir / "out/falta"), c.answer != TNewerAnswer::Cancel) << which;
    EXPECT_EQ(view.FinalStage(), c.stage) << which;
    EXPECT_EQ(engine.KeptNewerCount(), c.kept) << which;
    EXPECT_EQ(view.reports.size(), c.kept > 0 ? 1u : 0u) << which;
    EXPECT_TRUE(view.errors.empty()) << which;
    // Cancelling asked nothing more and joined nothing.
    if (c.answer == TNewerAnswer::Cancel) {
      EXPECT_TRUE(view.files.empty());
    }
  }
  // Nothing newer: no question at all.
  EXPECT_EQ(Run(ThreeFiles(At("none"))), "Terminado");
  EXPECT_TRUE(view_.newer_counts.empty());
}

TEST_F(RestoreUserFilesTest, QuestionListsTheFirstTenOfManyNewerFiles) {
  TTestArchive a;
  TTestSection s(At("out"));
  for (int i = 10; i < 25; ++i) {
    const std::string name = "f" + std::to_string(i);
    s.files.emplace_back(name, "copia");
    WriteFile(At("out/" + name), "meu");
  }
  a.sections = {s};
  view_.newer_answers = {TNewerAnswer::Keep};
  EXPECT_EQ(Run(a), "Terminado");
  ASSERT_EQ(view_.newer_counts, std::vector<int32_t>{15});
  ASSERT_EQ(view_.newer_asked[0].size(), 10u);
  EXPECT_EQ(view_.newer_asked[0][9], At("out/f19"));
  EXPECT_EQ(engine_.KeptNewerCount(), 15);
  EXPECT_EQ(view_.reports,
            std::vector<std::string>{
                T("15 ficheiros mais recentes do que as suas cópias foram mantidos.")});
  EXPECT_EQ(ReadFile(At("out/f24")), "meu");
}

// Sets TZ for as long as it lives, then puts the old setting back.
class TZoneSetting {
 public:
  TZoneSetting() {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (old) old_ = old;
  }
  ~TZoneSetting() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  void Set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// A 103 archive records UTC seconds, which a change of time zone between backup and restore does
// not move; a 102 archive only local DOS times in 2-second slots, where a file of the copy's own
// slot is newer when its size changed.
TEST_F(RestoreUserFilesTest, NewerCheckSurvivesTimeZonesAndTwoSecondSlots) {
  const int64_t archived = 1041777008;  // 2003-01-05 14:30:08 UTC
  const int32_t slot = DosTime(2003, 1, 5, 14, 30, 8);
  struct TCase {
    const char* what;
    int32_t version;
    const char* backup_zone;   // where the archive's local time was taken
    const char* restore_zone;  // where the restore runs
    std::string on_disk;       // the destination file's contents
    int64_t on_disk_time;      // its last write, UTC seconds (0: that of `slot` + 1 second)
    bool newer;
  };
  const TCase cases[] = {
      {"103, edited an hour later, restored further west", kArchiveVersion103, "AAA-3", "BBB0",
       "copia editada", archived + 3600, true},
      {"103, unchanged, restored further east", kArchiveVersion103, "BBB0", "AAA-3", "copia",
       archived, false},
      {"102, same slot, same size", kArchiveVersion102, "BBB0", "BBB0", "COPIA", 0, false},
      {"102, same slot, other size", kArchiveVersion102, "BBB0", "BBB0", "copia editada", 0, true},
      {"102, older", kArchiveVersion102, "BBB0", "BBB0", "antiga", archived - 86400, false},
  };
  TZoneSetting zone;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTempDir dir;
    zone.Set(c.backup_zone);
    TTestArchive a = c.version == kArchiveVersion103 ? TTestArchive::Extended() : TTestArchive();
    TTestFile file("f", "copia");
    file.utc_time = archived;
    file.time = c.version == kArchiveVersion103 ? DosTimeFromUnix(archived) : slot;
    a.sections = {{dir / "out", {file}}};
    a.WriteTo(dir / "B.ZPV");
    WriteFile(dir / "out/f", c.on_disk);
    SetFileUtcTime(dir / "out/f", c.on_disk_time != 0 ? c.on_disk_time : UnixFromDosTime(slot) + 1);
    zone.Set(c.restore_zone);
    TRestoreRecorder view;
    view.newer_answers = {TNewerAnswer::Keep};
    TRestoreEngine engine(view);
    ASSERT_TRUE(engine.OpenArchive(dir / "B.ZPV", rmRestore));
    engine.Execute();
    EXPECT_EQ(view.FinalStage(), "Terminado");
    EXPECT_EQ(view.newer_counts, c.newer ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    EXPECT_EQ(ReadFile(dir / "out/f"), c.newer ? c.on_disk : "copia");
  }
}

// The verification mode decodes every entry and compares it with the file at its destination.
TEST_F(RestoreUserFilesTest, VerificationComparesAndWritesNothing) {
  TTestArchive a;
  a.sections = {{At("out"), {{"igual", "mesmo"}, {"outro", "original"}, {"curto", "abcdef"}}},
                {At("out/sub"), {{"falta", "x"}, {"vazio", ""}}}};
  WriteFile(At("out/igual"), "mesmo");
  WriteFile(At("out/outro"), "alterado");
  WriteFile(At("out/curto"), "abc");
  WriteFile(At("out/sub/vazio"), "");
  a.WriteTo(At("B.ZPV"));
  ASSERT_TRUE(engine_.OpenArchive(At("B.ZPV"), rmVerify));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_TRUE(view_.newer_counts.empty());
  ASSERT_EQ(view_.reports.size(), 1u);
  // The box and the summary begin by saying that nothing was written.
  EXPECT_EQ(view_.summaries, (std::vector<std::string>{
                                 T("Nada foi escrito: 2 idênticos, 2 diferentes, 1 em falta")}));
  EXPECT_EQ(view_.reports[0],
            T("Nada foi escrito: 2 idênticos, 2 diferentes, 1 em falta\n\n"
              "Sem ficheiro de verificação: só a estrutura pôde ser verificada.\n\n"
              "Idênticos: 2, diferentes: 2, em falta: 1\nDiferentes do disco:\n  ") +
                At("out/outro") + "\n  " + At("out/curto") + "\nEm falta no disco:\n  " +
                At("out/sub/falta"));
  EXPECT_EQ(FilesBelow(At("out")),
            (std::vector<std::string>{"curto", "igual", "outro", "sub/vazio"}));
  EXPECT_EQ(ReadFile(At("out/outro")), "alterado");
  EXPECT_TRUE(TempLeftovers().empty());
  // The sections are shown as they are reached.
  EXPECT_NE(std::find(view_.section_calls.begin(), view_.section_calls.end(), "state 2 2"),
            view_.section_calls.end());
}

TEST_F(RestoreUserFilesTest, VerificationComparesAtTheChosenDestination) {
  TTestArchive a;
  a.sections = {{"/origem/docs", {{"a", "alfa"}}},
                {"/origem/docs/sub", {{"b", "beta"}}},
                {"/outra", {{"c", "gama"}}}};
  a.options = 2 | 16;
  const size_t size = a.Bytes().size();
  const auto names = a.WriteVolumes(At("V"), size - 20);  // the catalogue stays in volume 1
  ASSERT_EQ(names.size(), 2u);
  WriteFile(At("novo/a"), "alfa");
  WriteFile(At("novo/sub/b"), "BETA");
  WriteFile(At("novo/outra/c"), "gama");
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmVerify));
  engine_.ChangeDestination(At("novo"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_EQ(
      view_.reports[0],
      T("Nada foi escrito: 2 idênticos, 1 diferente, 0 em falta\n\n"
        "Sem ficheiro de verificação: só a estrutura pôde ser verificada.\n\n"
        "Idênticos: 2, diferentes: 1, em falta: 0\nDiferentes do disco:\n  ") +
          At("novo/sub/b"));
}

TEST_F(RestoreUserFilesTest, VerificationOfADamagedArchiveEndsInError) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "alfa"}, {"b", "beta"}}}};
  a.sections[0].files[1].entry_name = "x";
  WriteFile(At("out/a"), "alfa");
  a.WriteTo(At("B.ZPV"));
  ASSERT_TRUE(engine_.OpenArchive(At("B.ZPV"), rmVerify));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0].rfind(T("A verificação encontrou 1 problema:\n"), 0), 0u)
      << view_.errors[0];
  EXPECT_FALSE(Exists(At("out/b")));
}

// "&Mudar destino": the first section and those below it to the folder, every other section
// below the folder under its recorded path; nothing over the recorded places.
TEST_F(RestoreUserFilesTest, ChangeDestinationSendsTheWholeBackup) {
  TTestArchive a;
  a.sections = {{At("orig/docs"), {{"a", "alfa"}}},
                {At("orig/docs/sub"), {{"b", "beta"}}},
                {At("orig/fora"), {{"c", "gama"}}},
                {"C:\\DADOS", {{"d", "delta"}}}};
  WriteFile(At("orig/fora/c"), "meu");
  ASSERT_TRUE(Open(a));
  engine_.ChangeDestination(At("novo"));
  const std::vector<std::string> expected = {At("novo"), At("novo/sub"),
                                             At("novo") + At("orig/fora"), At("novo/C/DADOS")};
  std::vector<std::string> paths;
  for (const auto& section : engine_.Catalogue().Sections) paths.push_back(section->Path);
  EXPECT_EQ(paths, expected);
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  EXPECT_EQ(ReadFile(At("novo/a")), "alfa");
  EXPECT_EQ(ReadFile(At("novo/sub/b")), "beta");
  EXPECT_EQ(ReadFile(At("novo") + At("orig/fora/c")), "gama");
  EXPECT_EQ(ReadFile(At("novo/C/DADOS/d")), "delta");
  EXPECT_EQ(ReadFile(At("orig/fora/c")), "meu");
  // Changed again, it starts from the recorded paths, not from the last choice.
  engine_.ChangeDestination(At("outro"));
  EXPECT_EQ(engine_.Catalogue().Section(1)->Path, At("outro/sub"));
}

TEST_F(RestoreUserFilesTest, ArchiveShorterThanItsRecordedLengthIsRefusedWhenOpened) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", Content(5000, 1)}, {"b", Content(5000, 2)}}}};
  const std::string whole = a.Bytes();
  struct TCase {
    const char* what;
    std::function<std::string()> write;  // returns the first volume
  };
  const TCase cases[] = {
      {"single file cut",
       [&] {
         WriteFile(At("cut/UM.ZPV"), whole.substr(0, whole.size() - 1));
         return At("cut/UM.ZPV");
       }},
      {"last volume cut",
       [&] {
         TTestArchive v = a;
         v.options = 2 | 16;
         const auto names = v.WriteVolumes(At("vol/V"), 4000);
         WriteFile(names.back(), ReadFile(names.back()).substr(0, 10));
         return names[0];
       }},
      {"one diskette cut",
       [&] {
         TTestArchive v = a;
         v.options = 1 | 8;
         WriteFile(At("disq/D.ZPV"), v.Bytes().substr(0, whole.size() / 2));
         return At("disq/D.ZPV");
       }},
  };
  for (const TCase& c : cases) {
    const std::string first = c.write();
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    try {
      engine.OpenArchive(first, rmRestore);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const TFileError& error) {
      EXPECT_EQ(error.Code(), kErrReadBeyondEnd) << c.what;
      EXPECT_EQ(error.FileName(), first) << c.what;
    }
  }
  // A missing volume is left to the run, which names it.
  TTestArchive v = a;
  v.options = 2 | 16;
  const auto names = v.WriteVolumes(At("falta/V"), 4000);
  std::remove(names[1].c_str());
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  engine_.Execute();
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0].rfind(T("O volume 2 (") + names[1] + T(") não foi encontrado!\n"), 0),
            0u)
      << view_.errors[0];
}

// A joined stream that ends too soon (its recorded length damaged to match) names the archive the
// user chose, not the temporary file, under a Portuguese explanation.
TEST_F(RestoreUserFilesTest, ErrorsNameTheArchiveNotTheJoinedStream) {
  TTestArchive a;
  a.options = 2 | 16;
  a.sections = {{At("out"), {{"a", "alfa"}, {"b", Content(9000, 2)}}}};
  const size_t cut = a.Bytes().size() - 3000;
  a.total_length = static_cast<int32_t>(cut);
  const auto names = a.WriteVolumes(At("V"), 100000);
  WriteFile(names[0], ReadFile(names[0]).substr(0, cut));
  ASSERT_TRUE(engine_.OpenArchive(names[0], rmRestore));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  EXPECT_EQ(view_.errors, std::vector<std::string>{T("O arquivo está incompleto ou danificado.\n"
                                                     "Read beyond end of file\n") +
                                                   names[0]});
  EXPECT_EQ(ReadFile(At("out/a")), "alfa");
}

}  // namespace
}  // namespace salvor::test
