// Runs of a definition that keeps earlier backups: the dated sets, the undoable commit that makes
// them, the read-back, and the prune that follows a good run only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "backup/TBackupEngine.h"
#include "history/ArchiveVersions.h"
#include "history/DefinitionHistory.h"
#include "history/Prune.h"
#include "archive/SetCommit.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor {
namespace {

using test::TRecordingView;

int64_t At(int y, int m, int d, int h = 10) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  return static_cast<int64_t>(timegm(&tm));
}

class HistoryRunTest : public test::TBackupTest {
 protected:
  // One run at the simulated time `when`, src/a.txt holding text; the exception text or "".
  // plan: the faults of the run itself (the files of the test are written before).
  std::string RunAt(int64_t when, const std::string& text, TRecordingView& view,
                    const TFaultPlan& plan = {}) {
    test::WriteFile(Src("a.txt"), text);
    test::WriteDefinition(DefinitionFile(), recipe_);
    TBackupEngine engine(view);
    engine.SetHistoryClock([when] { return when; }, UtcCalendar());
    FaultPlan() = plan;
    const std::string error = RunDefinitionFile(engine);
    last_plan_ = FaultPlan();
    FaultPlan() = {};
    return error;
  }
  std::string RunAt(int64_t when, const std::string& text, const TFaultPlan& plan = {}) {
    TRecordingView view;
    return RunAt(when, text, view, plan);
  }
  // The content of the one file in a first volume's archive.
  std::string ContentOf(const std::string& first_volume) {
    const test::TParsedArchive archive = test::ParseArchive(test::ReadFile(first_volume));
    if (archive.entries.size() != 1) return "<" + std::to_string(archive.entries.size()) + ">";
    return test::Expand(archive.entries[0].bytes);
  }
  // Every file of out/ with its bytes.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& name : test::ListDir(Out())) files[name] = test::ReadFile(Out(name));
    return files;
  }
  // The archive files of out/, sorted; each check file there must sit beside its own archive,
  // and is left out of the list.
  std::vector<std::string> Names() {
    std::vector<std::string> all = test::ListDir(Out());
    std::sort(all.begin(), all.end());
    std::vector<std::string> names;
    for (const std::string& name : all) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".ZPC") {
        const std::string first = name.substr(0, name.size() - 4) + ".ZPV";
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), first)) << name << " without its archive";
      } else {
        names.push_back(name);
      }
    }
    return names;
  }

  // out/ with each file's bytes and time, and putting it back so (the newest set's time is its
  // completion time).
  struct TSavedFile {
    std::string bytes;
    int64_t time = 0;
  };
  std::map<std::string, TSavedFile> Save() {
    std::map<std::string, TSavedFile> files;
    for (const auto& name : test::ListDir(Out())) {
      files[name] = {test::ReadFile(Out(name)), FileUtcTime(Out(name))};
    }
    return files;
  }
  void PutBack(const std::map<std::string, TSavedFile>& files) {
    std::filesystem::remove_all(Out());
    for (const auto& [name, file] : files) {
      test::WriteFile(Out(name), file.bytes);
      SetFileUtcTime(Out(name), file.time);
    }
  }
  // The content of each set listed, newest first; "<not whole>" for a set that is not whole.
  std::vector<std::string> Contents() {
    std::vector<std::string> contents;
    for (const TArchiveVersion& v : ListVersions(Out(), "COPIA", UtcCalendar())) {
      contents.push_back(v.whole ? ContentOf(v.first_volume) : "<not whole>");
    }
    return contents;
  }
  // What a run over "run 3" (newest) and "run 2" (kept) may leave when it fails or is killed at
  // any step: the old sets untouched, or the new archive in place with the old one kept and at
  // most the set the rule no longer names gone.
  static bool WholeOldOrNew(const std::vector<std::string>& contents) {
    using V = std::vector<std::string>;
    return contents == V{"run 3", "run 2"} || contents == V{"run 4", "run 3", "run 2"} ||
           contents == V{"run 4", "run 3"};
  }
  // The next run after it: finishes what was left, prunes to the rule, leaves no temporary file.
  void ExpectTheNextRunRecovers(const std::string& step) {
    ASSERT_EQ("", RunAt(At(2026, 3, 5), "run 5")) << step;
    const std::vector<std::string> contents = Contents();
    ASSERT_EQ(2u, contents.size()) << step;
    EXPECT_EQ("run 5", contents[0]) << step;
    EXPECT_TRUE(contents[1] == "run 4" || contents[1] == "run 3") << step << ": " << contents[1];
    EXPECT_TRUE(test::TempFilesIn(Out()).empty()) << step;
  }

  TFaultPlan last_plan_;  // the plan as the last run left it (its counts)
  test::TDefinitionRecipe recipe_ = [this] {
    test::TDefinitionRecipe r = Recipe();
    r.keep.last = 3;
    return r;
  }();
};

TEST_F(HistoryRunTest, KeepLastThreeOverFiveRunsKeepsTheNewestAndTwoDatedSets) {
  for (int day = 1; day <= 5; ++day) {
    ASSERT_EQ("", RunAt(At(2026, 3, day), "run " + std::to_string(day)));
  }
  EXPECT_EQ((std::vector<std::string>{"COPIA-20260303-100000.ZPV", "COPIA-20260304-100000.ZPV",
                                      "COPIA.ZPV"}),
            Names());
  EXPECT_EQ("run 5", ContentOf(Out("COPIA.ZPV")));
  EXPECT_EQ("run 4", ContentOf(Out("COPIA-20260304-100000.ZPV")));
  EXPECT_EQ("run 3", ContentOf(Out("COPIA-20260303-100000.ZPV")));
  const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(3u, versions.size());
  EXPECT_TRUE(versions[0].newest);
  EXPECT_EQ(At(2026, 3, 5), versions[0].completed);
  EXPECT_EQ(At(2026, 3, 4), versions[1].completed);
  for (const auto& version : versions) EXPECT_TRUE(version.whole) << version.problem;
}

TEST_F(HistoryRunTest, ASearchOfRecentBackupsTakesEachOnesKeptVersionsNewestFirst) {
  for (int day = 1; day <= 3; ++day) ASSERT_EQ("", RunAt(At(2026, 3, day), "run"));
  test::WriteFile(Out("OUTRO.ZPV"), "not an archive");
  struct TCase {
    std::vector<std::string> recent;
    std::vector<std::pair<std::string, int64_t>> searched;
  };
  const std::pair<std::string, int64_t> newest{Out("COPIA.ZPV"), At(2026, 3, 3)},
      second{Out("COPIA-20260302-100000.ZPV"), At(2026, 3, 2)},
      first{Out("COPIA-20260301-100000.ZPV"), At(2026, 3, 1)}, other{Out("OUTRO.ZPV"), 0};
  const std::vector<TCase> cases = {
      {{Out("COPIA.ZPV")}, {newest, second, first}},
      // The same backup twice in the recent list is searched once.
      {{Out("COPIA.ZPV"), Out("COPIA.ZPV")}, {newest, second, first}},
      // A dated version given first: the others of its label after it.
      {{Out("COPIA-20260302-100000.ZPV")}, {second, newest, first}},
      {{Out("OUTRO.ZPV"), Out("COPIA.ZPV")}, {{Out("OUTRO.ZPV"), -1}, newest, second, first}},
  };
  for (const TCase& c : cases) {
    std::vector<std::pair<std::string, int64_t>> searched;
    for (const TSearchTarget& t : WithKeptVersions(c.recent, UtcCalendar())) {
      // A file that is no backup is searched (and found not to be one) with its own time.
      searched.emplace_back(t.volume, t.volume == other.first ? -1 : t.completed);
    }
    EXPECT_EQ(c.searched, searched) << c.recent.front();
  }
}

TEST_F(HistoryRunTest, VolumeSetsAreKeptAndPrunedWhole) {
  recipe_.options = 2 | 16;
  recipe_.vol_sizes = 1;  // 1 KB volumes
  recipe_.keep.last = 2;
  // Bytes that do not compress: each run's stream takes two volumes.
  std::string noise;
  uint32_t seed = 12345;
  for (int i = 0; i < 1500; ++i) noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  for (int day = 1; day <= 3; ++day) {
    ASSERT_EQ("", RunAt(At(2026, 4, day), noise + std::to_string(day)));
  }
  EXPECT_EQ((std::vector<std::string>{"COPIA-20260402-100000.002", "COPIA-20260402-100000.ZPV",
                                      "COPIA.002", "COPIA.ZPV"}),
            Names());
  const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(2u, versions.size());
  EXPECT_TRUE(versions[1].whole) << versions[1].problem;
  // Its two volumes and the check file beside them.
  EXPECT_EQ((std::vector<std::string>{Out("COPIA-20260402-100000.ZPV"), Out("COPIA-20260402-100000.002"),
                                      Out("COPIA-20260402-100000.ZPC")}),
            versions[1].files);
}

TEST_F(HistoryRunTest, APruneKilledAtAnyStepLeavesOnlyWholeArchives) {
  recipe_.options = 2 | 16;
  recipe_.vol_sizes = 1;
  std::string noise;
  uint32_t seed = 99;
  for (int i = 0; i < 1500; ++i) noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  for (int day = 1; day <= 3; ++day) ASSERT_EQ("", RunAt(At(2026, 4, day), noise + "run"));
  const std::map<std::string, std::string> sets = Snapshot();
  ASSERT_EQ(9u, sets.size());  // three sets of two volumes and a check file
  for (int64_t n = 0; n < 20; ++n) {
    std::filesystem::remove_all(Out());
    for (const auto& [name, bytes] : sets) test::WriteFile(Out(name), bytes);
    TPrunePlan plan = PlanPrune(Out(), "COPIA", {1, 0, 0, 0}, UtcCalendar());
    ASSERT_EQ(2u, plan.doomed.size());
    CheckNewest(plan);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultPlan().steps_before_exit = n;
      CarryOutPrune(plan);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    for (const TArchiveVersion& version : ListVersions(Out(), "COPIA", UtcCalendar())) {
      // A set whose first volume is there is whole; what a kill leaves is volumes without one.
      if (test::Exists(version.first_volume)) {
        EXPECT_TRUE(version.whole) << n << " " << version.first_volume << ": " << version.problem;
      }
    }
    EXPECT_TRUE(test::Exists(Out("COPIA.ZPV")) && test::Exists(Out("COPIA.002"))) << n;
    if (WEXITSTATUS(status) == 0) break;
    EXPECT_EQ(kFaultExitCode, WEXITSTATUS(status));
  }
}

TEST_F(HistoryRunTest, ARenameFailureAnywhereInTheCommitLeavesEverythingAsItWas) {
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "two"));
  const std::map<std::string, std::string> before = Snapshot();
  int failures = 0;
  for (int64_t n = 0; n < 40; ++n) {
    TFaultPlan plan;
    plan.renames_before_failure = n;
    const std::string error = RunAt(At(2026, 3, 3), "three", plan);
    if (error.empty()) break;
    if (Snapshot() != before) {
      // Only the last rename of a run, the definition file's new LastDate, comes after the
      // archive is in place.
      EXPECT_EQ("three", ContentOf(Out("COPIA.ZPV"))) << n;
      break;
    }
    ++failures;
    EXPECT_TRUE(test::TempFilesIn(Out()).empty()) << n;
  }
  // The journal, the kept set, the new file: every one of them failed once.
  EXPECT_GE(failures, 3);
  EXPECT_EQ("three", ContentOf(Out("COPIA.ZPV")));
  EXPECT_EQ("two", ContentOf(Out("COPIA-20260302-100000.ZPV")));
}

TEST_F(HistoryRunTest, AFaultAtAnyCallOfARunLeavesWholeSetsAndTheNextRunRecovers) {
  recipe_.keep.last = 2;
  for (int day = 1; day <= 3; ++day) {
    ASSERT_EQ("", RunAt(At(2026, 3, day), "run " + std::to_string(day)));
  }
  const auto saved = Save();
  // The calls of a good run, counted, so that each of them can be made to fail in turn.
  TFaultPlan counting;
  counting.log_writes = true;
  ASSERT_EQ("", RunAt(At(2026, 3, 4), "run 4", counting));
  const TFaultPlan counted = last_plan_;
  std::vector<std::pair<std::string, TFaultPlan>> faults;
  for (int64_t k = 0; k < counted.rename_count; ++k) {
    faults.emplace_back("rename " + std::to_string(k), TFaultPlan{});
    faults.back().second.renames_before_failure = k;
  }
  for (int64_t k = 0; k < counted.delete_count; ++k) {
    faults.emplace_back("delete " + std::to_string(k), TFaultPlan{});
    faults.back().second.deletes_before_failure = k;
  }
  for (int64_t k = 0; k < counted.open_count; ++k) {
    faults.emplace_back("open " + std::to_string(k), TFaultPlan{});
    faults.back().second.opens_before_failure = k;
  }
  int64_t written = 0;
  for (size_t k = 0; k < counted.write_log.size(); ++k) {
    faults.emplace_back("write " + std::to_string(k), TFaultPlan{});
    faults.back().second.write_budget = written;
    written += counted.write_log[k];
  }
  ASSERT_GE(counted.rename_count, 3);
  ASSERT_GE(counted.delete_count, 1);  // the pruned set
  int failed = 0;
  for (const auto& [step, plan] : faults) {
    PutBack(saved);
    const std::string error = RunAt(At(2026, 3, 4), "run 4", plan);
    if (!error.empty()) ++failed;
    const std::vector<std::string> contents = Contents();
    EXPECT_TRUE(WholeOldOrNew(contents)) << step << ": " << testing::PrintToString(contents);
    // A run that failed has pruned nothing.
    if (!error.empty()) {
      EXPECT_EQ("run 2", contents.back()) << step << ": " << error;
    }
    ExpectTheNextRunRecovers(step);
  }
  EXPECT_GE(failed, static_cast<int>(faults.size()) / 2);
}

TEST_F(HistoryRunTest, AKillAtAnyStepOfARunLeavesWholeSetsAndTheNextRunRecovers) {
  recipe_.keep.last = 2;
  for (int day = 1; day <= 3; ++day) {
    ASSERT_EQ("", RunAt(At(2026, 3, day), "run " + std::to_string(day)));
  }
  const auto saved = Save();
  bool finished = false;
  int killed = 0;
  for (int64_t n = 0; n < 200 && !finished; ++n) {
    PutBack(saved);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TFaultPlan plan;
      plan.steps_before_exit = n;
      _exit(RunAt(At(2026, 3, 4), "run 4", plan).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    const std::string step = "kill " + std::to_string(n);
    finished = WEXITSTATUS(status) == 0;
    if (!finished) {
      ASSERT_EQ(kFaultExitCode, WEXITSTATUS(status)) << step;
      ++killed;
    }
    // What the next run does first: the commit left half-way is finished or undone.
    ResolveCommit(Out(), "COPIA");
    const std::vector<std::string> contents = Contents();
    EXPECT_TRUE(WholeOldOrNew(contents)) << step << ": " << testing::PrintToString(contents);
    if (finished) {
      EXPECT_EQ((std::vector<std::string>{"run 4", "run 3"}), contents);
    }
    ExpectTheNextRunRecovers(step);
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(killed, 5);
}

TEST_F(HistoryRunTest, AFailedOrIncompleteRunPrunesNothing) {
  recipe_.keep.last = 2;
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "two"));
  const std::vector<std::string> two_sets = Names();
  TFaultPlan full_disk;
  full_disk.write_budget = 10;
  EXPECT_NE("", RunAt(At(2026, 3, 3), "three", full_disk));
  EXPECT_EQ(two_sets, Names());
  EXPECT_EQ("two", ContentOf(Out("COPIA.ZPV")));

  // A run that went on without one of its section directories keeps every set.
  recipe_.sections.push_back({root_ / "gone", "*.*", "", 0});
  TRecordingView view;
  view.missing_answer = true;
  ASSERT_EQ("", RunAt(At(2026, 3, 4), "four", view));
  EXPECT_EQ(3u, ListVersions(Out(), "COPIA", UtcCalendar()).size());
  EXPECT_EQ(1, std::count_if(view.warnings.begin(), view.warnings.end(), [](const auto& w) {
              return w.find("nenhuma cópia anterior foi apagada") != std::string::npos;
            }));
}

TEST_F(HistoryRunTest, ForeignAndDamagedSetsStayAndAreNamedOnce) {
  recipe_.keep.last = 1;
  // Another definition's archive whose label begins as this one's, under a dated name.
  test::TDefinitionRecipe other = Recipe();
  other.label = "COPIAB";
  ASSERT_EQ("", Backup(other));
  test::WriteFile(Out("COPIA-20200101-000000.ZPV"), test::ReadFile(Out("COPIAB.ZPV")));
  test::WriteFile(Out("COPIA-20200102-000000.ZPV"), "garbage, not an archive");
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "two"));
  TRecordingView view;
  ASSERT_EQ("", RunAt(At(2026, 3, 3), "three", view));
  EXPECT_EQ((std::vector<std::string>{"COPIA-20200101-000000.ZPV", "COPIA-20200102-000000.ZPV",
                                      "COPIA.ZPV", "COPIAB.ZPV"}),
            Names());
  int named = 0;
  for (const auto& warning : view.warnings) {
    if (warning.find("COPIA-2020010") != std::string::npos) ++named;
  }
  EXPECT_EQ(2, named);
  const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(3u, versions.size());
  EXPECT_FALSE(versions[1].whole);
  EXPECT_FALSE(versions[2].whole);
}

TEST_F(HistoryRunTest, AReadBackThatFailsEndsTheRunWithAnErrorNamingTheVolumeAndPrunesNothing) {
  recipe_.keep.last = 2;
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "two"));
  const std::map<std::string, std::string> before = Snapshot();
  // Every open of a good run made to fail in turn: one of them is the read-back's.
  test::WriteFile(Src("a.txt"), "three");
  test::WriteDefinition(DefinitionFile(), recipe_);
  FaultPlan() = {};
  {
    TRecordingView view;
    TBackupEngine engine(view);
    engine.SetHistoryClock([] { return At(2026, 3, 3); }, UtcCalendar());
    ASSERT_TRUE(engine.Open(DefinitionFile()));
    engine.Run();
  }
  const int64_t opens = FaultPlan().open_count;
  FaultPlan() = {};
  int read_back_failures = 0;
  for (int64_t k = 0; k < opens; ++k) {
    std::filesystem::remove_all(Out());
    for (const auto& [name, bytes] : before) test::WriteFile(Out(name), bytes);
    TFaultPlan plan;
    plan.opens_before_failure = k;
    TRecordingView view;
    const std::string error = RunAt(At(2026, 3, 3), "three", view, plan);
    if (error.rfind(std::string("A cópia gravada não se leu de volta (") + Out("COPIA.ZPV"), 0) != 0) {
      continue;
    }
    ++read_back_failures;
    EXPECT_EQ("Erro!", view.stages.back()) << k;
    EXPECT_EQ(before, Snapshot()) << k;
  }
  EXPECT_GE(read_back_failures, 1);
}

TEST_F(HistoryRunTest, ADestinationThatCannotBeListedEndsTheRunBeforeAnythingIsWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every directory";
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  ::chmod(Out().c_str(), 0300);
  const std::string error = RunAt(At(2026, 3, 2), "two");
  ::chmod(Out().c_str(), 0700);
  EXPECT_NE(std::string::npos, error.find("pasta de destino")) << error;
  EXPECT_EQ((std::vector<std::string>{"COPIA.ZPV"}), Names());
  EXPECT_EQ("one", ContentOf(Out("COPIA.ZPV")));
}

TEST_F(HistoryRunTest, ADisketteDefinitionOrOneWithoutRuleKeepsOneSet) {
  recipe_.keep = {};
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "two"));
  EXPECT_EQ((std::vector<std::string>{"COPIA.ZPV"}), Names());
}

}  // namespace
}  // namespace salvor
