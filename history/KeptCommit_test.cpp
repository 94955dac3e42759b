// The commit that keeps the current set under a dated name: a failure at any rename, and a kill
// at any step followed by the recovery, leave either the old state or the new one, whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "archive/DestinationTemp.h"
#include "archive/SetCommit.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using TFiles = std::map<std::string, std::string>;

TFiles Snapshot(const std::string& dir) {
  TFiles files;
  for (const auto& name : test::ListDir(dir)) files[name] = test::ReadFile(dir + "/" + name);
  return files;
}

const TFiles kBefore = {{"L.ZPV", "old 1"}, {"L.002", "old 2"}};
const TFiles kAfter = {{"L.ZPV", "new"},
                       {"L-20260101-120000.ZPV", "old 1"},
                       {"L-20260101-120000.002", "old 2"}};

// Lays out the old set and one new file; runs the commit that keeps the old set as dated.
void Commit(const std::string& dir) {
  TDestinationTemp temp = CreateDestinationTemp(dir, "L");
  test::WriteFile(temp.name, "new");
  try {
    TSetCommit(dir, "L").Run({{temp.name, dir + "/L.ZPV"}}, {dir + "/L.ZPV", dir + "/L.002"},
                             {{dir + "/L.ZPV", dir + "/L-20260101-120000.ZPV"},
                              {dir + "/L.002", dir + "/L-20260101-120000.002"}});
  } catch (...) {
    DeleteFile(temp.name);  // as the run's own temporary file would be
    throw;
  }
}

void LayOut(const std::string& dir) {
  for (const auto& [name, bytes] : kBefore) test::WriteFile(dir + "/" + name, bytes);
}

TEST(KeptCommitTest, AFailedRenameAnywhereUndoesTheWholeCommit) {
  int failures = 0;
  for (int64_t n = 0; n < 20; ++n) {
    test::TTempDir dir;
    LayOut(dir.Path());
    FaultPlan() = {};
    FaultPlan().renames_before_failure = n;
    bool failed = false;
    try {
      Commit(dir.Path());
    } catch (const TFileError&) {
      failed = true;
    }
    FaultPlan() = {};
    if (!failed) {
      EXPECT_EQ(kAfter, Snapshot(dir.Path()));
      break;
    }
    ++failures;
    EXPECT_EQ(kBefore, Snapshot(dir.Path())) << n;
  }
  EXPECT_GE(failures, 4);  // the journal, two kept files, the new file
}

TEST(KeptCommitTest, AKillAtAnyStepIsFinishedOrUndoneByTheRecovery) {
  bool finished_seen = false, undone_seen = false;
  for (int64_t n = 0; n < 30; ++n) {
    test::TTempDir dir;
    LayOut(dir.Path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultPlan().steps_before_exit = n;
      try {
        Commit(dir.Path());
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    const TCommitRecovery recovery = ResolveCommit(dir.Path(), "L");
    TFiles now = Snapshot(dir.Path());
    // The killed run's own temporary file is the next run's to remove.
    std::erase_if(now, [](const auto& file) { return IsDestinationTemp(file.first, "L"); });
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(kAfter, now);
      break;
    }
    ASSERT_EQ(kFaultExitCode, WEXITSTATUS(status)) << n;
    EXPECT_TRUE(now == kBefore || now == kAfter) << n;
    finished_seen = finished_seen || (recovery == TCommitRecovery::Finished && now == kAfter);
    undone_seen = undone_seen || (recovery == TCommitRecovery::Undone && now == kBefore);
  }
  EXPECT_TRUE(finished_seen);
  EXPECT_TRUE(undone_seen);
}

TEST(KeptCommitTest, ADatedNameThatIsTakenIsNeverReplaced) {
  test::TTempDir dir;
  LayOut(dir.Path());
  test::WriteFile(dir / "L-20260101-120000.ZPV", "an earlier backup");
  EXPECT_THROW(Commit(dir.Path()), TFileError);
  TFiles expected = kBefore;
  expected["L-20260101-120000.ZPV"] = "an earlier backup";
  const TFiles now = Snapshot(dir.Path());
  EXPECT_EQ(expected, now);
}

}  // namespace
}  // namespace salvor
