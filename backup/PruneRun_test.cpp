// Pruning that trusts only what it checked: a deletion that fails at any call leaves every set
// whole or gone, and a second run of a definition while one holds the destination is refused at
// once, also when the holder is another process, until that process is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/DestinationLock.h"
#include "archive/DestinationTemp.h"
#include "backup/TBackupEngine.h"
#include "history/ArchiveVersions.h"
#include "history/Prune.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor {
namespace {

using test::TRecordingView;

class PruneRunTest : public test::TBackupTest {
 protected:
  // One run on `day` of 2026-04 with src/a.txt holding text; the exception text or "".
  std::string RunOn(int day, const std::string& text, TRecordingView& view) {
    test::WriteFile(Src("a.txt"), text);
    test::WriteDefinition(DefinitionFile(), recipe_);
    TBackupEngine engine(view);
    engine.SetHistoryClock([day] { return int64_t{1775037600} + (day - 1) * 86400; },
                           UtcCalendar());
    return RunDefinitionFile(engine);
  }
  std::string RunOn(int day, const std::string& text) {
    TRecordingView view;
    return RunOn(day, text, view);
  }
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& name : test::ListDir(Out())) files[name] = test::ReadFile(Out(name));
    return files;
  }
  void PutBack(const std::map<std::string, std::string>& files) {
    std::filesystem::remove_all(Out());
    for (const auto& [name, bytes] : files) test::WriteFile(Out(name), bytes);
  }

  test::TDefinitionRecipe recipe_ = [this] {
    test::TDefinitionRecipe r = Recipe();
    r.keep.last = 3;
    return r;
  }();
};

// Three sets of two volumes and a check file; the rule then keeps the newest only.
TEST_F(PruneRunTest, ADeletionThatFailsAtAnyCallLeavesEverySetWholeOrGone) {
  recipe_.options = 2 | 16;
  recipe_.vol_sizes = 1;
  std::string noise;
  uint32_t seed = 7;
  for (int i = 0; i < 1500; ++i) {
    noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  }
  for (int day = 1; day <= 3; ++day) ASSERT_EQ("", RunOn(day, noise + std::to_string(day)));
  const std::map<std::string, std::string> sets = Snapshot();
  ASSERT_EQ(12u, sets.size());  // three sets of two volumes, a check file and a manifest
  const TKeepRule keep_newest{1, 0, 0, 0};

  // The calls a deletion without faults makes.
  TFaultPlan counted;
  {
    TPrunePlan plan = PlanPrune(Out(), "COPIA", keep_newest, UtcCalendar());
    ASSERT_EQ(2u, plan.doomed.size());
    FaultPlan() = {};
    CheckNewest(plan);
    EXPECT_TRUE(CarryOutPrune(plan).empty());
    counted = FaultPlan();
    FaultPlan() = {};
  }
  ASSERT_GE(counted.rename_count, 6);
  ASSERT_GE(counted.delete_count, 6);

  struct TFault {
    const char* kind;
    int64_t TFaultPlan::*before;
    int64_t calls;
  };
  const TFault faults[] = {{"rename", &TFaultPlan::renames_before_failure, counted.rename_count},
                           {"delete", &TFaultPlan::deletes_before_failure, counted.delete_count},
                           {"open", &TFaultPlan::opens_before_failure, counted.open_count}};
  for (const TFault& fault : faults) {
    for (int64_t k = 0; k < fault.calls; ++k) {
      const std::string step = std::string(fault.kind) + " " + std::to_string(k);
      PutBack(sets);
      TPrunePlan plan = PlanPrune(Out(), "COPIA", keep_newest, UtcCalendar());
      TFaultPlan faulty;
      faulty.*fault.before = k;
      FaultPlan() = faulty;
      std::vector<std::string> deleted;
      CheckNewest(plan);
      const std::vector<std::string> failures = CarryOutPrune(
          plan, [&](const TArchiveVersion& v) { deleted.push_back(v.first_volume); });
      FaultPlan() = {};

      // Every set still listed is whole, with the bytes it had.
      for (const TArchiveVersion& v : ListVersions(Out(), "COPIA", UtcCalendar())) {
        EXPECT_TRUE(v.whole) << step << " " << v.first_volume << ": " << v.problem;
        for (const std::string& file : v.files) {
          EXPECT_EQ(sets.at(NameOf(file)), test::ReadFile(file)) << step << " " << file;
        }
      }
      EXPECT_TRUE(test::Exists(Out("COPIA.ZPV")) && test::Exists(Out("COPIA.002"))) << step;
      // Only sets that are really gone are named deleted.
      for (const std::string& first : deleted) {
        const std::string base = NameOf(first).substr(0, NameOf(first).size() - 4);
        for (const auto& [name, bytes] : Snapshot()) {
          EXPECT_NE(0u, name.rfind(base, 0)) << step << ": " << name << " of a deleted set";
        }
      }
      // The fault, when it fell in the deletion, is named with the file it hit.
      if (deleted.size() < 2 && fault.before != &TFaultPlan::opens_before_failure) {
        ASSERT_FALSE(failures.empty()) << step;
        const std::string named = std::string("não foi possível apagar ") + Out("COPIA-");
        EXPECT_EQ(0u, failures[0].rfind(named, 0)) << step << ": " << failures[0];
      }
      // What a failed deletion left under temporary names goes with the next run's clean-up.
      RemoveLeftovers(Out(), "COPIA");
      EXPECT_TRUE(test::TempFilesIn(Out()).empty()) << step;
    }
  }
}

TEST_F(PruneRunTest, ASecondEngineWhileARunHoldsTheDestinationIsRefusedAtOnce) {
  ASSERT_EQ("", RunOn(1, "one"));
  jobs_ = 1;
  TRecordingView view;
  std::string second_error;
  std::map<std::string, std::string> seen;
  view.on_current_file = [&](const std::string& file) {
    if (file.empty() || !second_error.empty()) return;  // "" before the run starts
    seen = Snapshot();  // the first run's temporary file is there already
    TRecordingView second_view;
    TBackupEngine second(second_view);
    second_error = RunDefinitionFile(second);
    EXPECT_EQ(seen, Snapshot()) << "the refused run touched the destination";
  };
  ASSERT_EQ("", RunOn(2, "two", view));
  EXPECT_EQ(0u, second_error.rfind("Esta definição já está a ser executada (processo " +
                                    std::to_string(::getpid()) + ", " + DefinitionFile() +
                                    ", desde ", 0))
      << second_error;
  EXPECT_EQ(std::string::npos, second_error.find("ficou a meio")) << second_error;
  // The first run went on: its set is the newest, the one before it kept.
  EXPECT_EQ(2u, ListVersions(Out(), "COPIA").size());
  EXPECT_FALSE(test::Exists(DestinationLockName(Out(), "COPIA")));
}

TEST_F(PruneRunTest, ALockHeldByAnotherProcessRefusesTheRunUntilThatProcessIsKilled) {
  ASSERT_EQ("", RunOn(1, "one"));
  const std::map<std::string, std::string> before = Snapshot();
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    char ok = 'n';
    try {
      TDestinationLock lock(Out(), "COPIA", "/outra/def.zdf");
      ok = 'y';
      (void)!::write(ready[1], &ok, 1);
      for (;;) ::pause();
    } catch (...) {
      (void)!::write(ready[1], &ok, 1);
      ::_exit(1);
    }
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(1, ::read(ready[0], &ok, 1));
  ::close(ready[0]);
  ASSERT_EQ('y', ok);

  const std::string refused = RunOn(2, "two");
  const std::string named = "Outra definição com a mesma etiqueta e o mesmo destino está a ser "
                            "executada (processo " + std::to_string(child) +
                            ", /outra/def.zdf, desde ";
  EXPECT_EQ(0u, refused.rfind(named, 0)) << refused;
  EXPECT_EQ(before, Snapshot());

  ASSERT_EQ(0, ::kill(child, SIGKILL));
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_EQ("", RunOn(2, "two"));
  EXPECT_EQ(2u, ListVersions(Out(), "COPIA").size());
  EXPECT_FALSE(test::Exists(DestinationLockName(Out(), "COPIA")));
}

}  // namespace
}  // namespace salvor
