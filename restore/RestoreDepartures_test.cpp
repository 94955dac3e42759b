// Where the restore is sounder than the program it follows: read-only volumes, created
// directories, recorded times, skipped files reported, atomic writes, symbolic links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreDeparturesTest = RestoreFixture;

// Runs a restore of first_volume in a child process that cannot write to read-only files (as
// root, it drops to the unprivileged user first). Returns 0 for "Terminado", 1 for another end,
// 2 when the archive could not be opened, 4 when the user cannot reach it at all.
int RestoreWithoutPrivileges(const std::string& first_volume) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    if (access(first_volume.c_str(), R_OK) != 0) _exit(4);  // the test's directory is out of reach
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    try {
      if (!engine.OpenArchive(first_volume, rmRestore)) _exit(2);
    } catch (...) {
      _exit(2);
    }
    engine.Execute();
    _exit(view.FinalStage() == "Terminado" ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(RestoreDeparturesTest, WriteProtectedVolumesRestore) {
  // Everything open to the unprivileged user but the volumes, which nobody may write.
  chmod(dir_.Path().c_str(), 0755);
  WriteFile(At("out/.keep"), "");
  chmod(At("out").c_str(), 0777);
  chmod(At("tmp").c_str(), 0777);
  TTestArchive a;
  a.sections = {{At("out"), {{"a", Content(90000, 7)}}}};
  a.WriteTo(At("ro/UM.ZPV"));
  chmod(At("ro").c_str(), 0755);
  chmod(At("ro/UM.ZPV").c_str(), 0444);
  const int first = RestoreWithoutPrivileges(At("ro/UM.ZPV"));
  if (first == 4) GTEST_SKIP() << "the temporary directory is out of the unprivileged user's reach";
  EXPECT_EQ(first, 0);
  EXPECT_EQ(ReadFile(At("out/a")), a.sections[0].files[0].content);

  a.sections[0].path = At("out/v");
  a.options = 2 | 16;
  const auto names = a.WriteVolumes(At("ro/VARIOS"), 30000);
  for (const auto& n : names) chmod(n.c_str(), 0444);
  EXPECT_EQ(RestoreWithoutPrivileges(names[0]), 0);
  EXPECT_EQ(ReadFile(At("out/v/a")), a.sections[0].files[0].content);
}

TEST_F(RestoreDeparturesTest, MissingDirectoriesAreCreatedAndTimesApplied) {
  TTestArchive a;
  a.sections = {{At("novo/mais/fundo"), {{"a", "alfa"}}}};
  a.sections[0].files[0].time = DosTime(1999, 12, 31, 23, 59, 58);
  EXPECT_EQ(Run(a), "Terminado");
  EXPECT_EQ(ReadFile(At("novo/mais/fundo/a")), "alfa");
  EXPECT_EQ(FileDosTime(At("novo/mais/fundo/a")), DosTime(1999, 12, 31, 23, 59, 58));
}

TEST_F(RestoreDeparturesTest, FilesThatCannotBeWrittenAreSkippedAndReported) {
  TTestArchive a;
  TTestSection s(At("out"));
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "f" + std::to_string(i);
    s.files.emplace_back(name, "x");
    WriteFile(At("out/" + name + "/dentro"), "");  // a directory stands where the file goes
  }
  s.files.emplace_back("bom", "b");
  a.sections = {s};
  EXPECT_EQ(Run(a), "Erro!");
  EXPECT_EQ(engine_.FailedCount(), 12);
  EXPECT_EQ(ReadFile(At("out/bom")), "b");
  ASSERT_EQ(view_.errors.size(), 1u);
  const std::string& text = view_.errors[0];
  EXPECT_EQ(text.rfind(T("Não foi possível repor 12 ficheiros:"), 0), 0u) << text;
  EXPECT_NE(text.find(At("out/f10")), std::string::npos);
  EXPECT_EQ(text.find(At("out/f11")), std::string::npos);
  EXPECT_NE(text.find("(e mais 2)"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  // No temporary file is left beside the destinations.
  for (const auto& n : ListDir(At("out"))) EXPECT_EQ(n.find(".TMP"), std::string::npos) << n;
}

TEST_F(RestoreDeparturesTest, FailedWriteLeavesTheOldFileWhole) {
  TTestArchive a;
  // The budget covers every write after it is set: b is written, a runs out of room. b is
  // larger than what the writer threads take, so it is written on the run's thread before a
  // is handed to them: the order of the writes, and so who runs out, does not depend on them.
  const std::string beta = Content(size_t{1} << 21, 7);
  a.sections = {{At("out"), {{"b", beta}, {"a", Content(200000, 9)}}}};
  WriteFile(At("out/a"), "antigo");
  ASSERT_TRUE(Open(a));
  FaultPlan().write_budget = static_cast<int64_t>(beta.size()) + 50000;
  engine_.Execute();
  FaultPlan() = {};
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  EXPECT_EQ(ReadFile(At("out/a")), "antigo");
  EXPECT_EQ(ReadFile(At("out/b")), beta);
  EXPECT_EQ(ListDir(At("out")), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find(At("out/a") + " (Disco cheio. Disk full)"),
            std::string::npos);
}

TEST_F(RestoreDeparturesTest, FileThatCannotBeCreatedIsSkipped) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "alfa"}, {"b", "beta"}}}};
  ASSERT_TRUE(Open(a));
  FaultPlan().fail_open_matching = At("out/SLV");
  FaultPlan().fail_creates_only = true;
  engine_.Execute();
  FaultPlan() = {};
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  EXPECT_EQ(engine_.FailedCount(), 2);
  EXPECT_FALSE(Exists(At("out/a")));
}

TEST_F(RestoreDeparturesTest, SymbolicLinkAtTheDestinationIsReplaced) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "novo"}}}};
  WriteFile(At("segredo"), "intacto");
  WriteFile(At("out/.keep"), "");
  ASSERT_EQ(symlink(At("segredo").c_str(), At("out/a").c_str()), 0);
  EXPECT_EQ(Run(a), "Terminado");
  EXPECT_FALSE(IsSymbolicLink(At("out/a")));
  EXPECT_EQ(ReadFile(At("out/a")), "novo");
  EXPECT_EQ(ReadFile(At("segredo")), "intacto");
}

TEST_F(RestoreDeparturesTest, CancelledRunLeavesNoPartialFile) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "alfa"}, {"b", Content(300000, 3)}}}};
  WriteFile(At("out/b"), "antigo");
  // The view cancels at the first block of b; b still completes, then the run stops.
  view_.on_events = [&] {
    if (!view_.files.empty() && view_.files.back() == "b") engine_.RequestCancel();
  };
  EXPECT_EQ(Run(a), "Cancelado");
  EXPECT_EQ(ReadFile(At("out/b")), a.sections[0].files[1].content);
  EXPECT_EQ(ListDir(At("out")), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace salvor::test
