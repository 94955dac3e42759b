// The commit of a new archive over an old one: a rename failing at any position, or the process
// ending at any rename, directory sync or delete, leaves one whole archive; a failure leaves the
// old one byte for byte (its recovery file with it), and what a killed run left is finished or undone by the next run or by
// salvor-cli verify.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "integrity/RecoveryRepair.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "tests/reliability/ReliabilityFixture.h"

namespace salvor::test {
namespace {

// Fixed volumes of 1 KB, with a recovery file.
constexpr TStorage kKilobyteVolumes{"KilobyteVolumes", 2 + 16, 1, 30};

class VolumeCommitTest : public TReliabilityTest {
 protected:
  // A tree whose archive takes four 1 KB volumes (random bytes do not compress); seed changes
  // the bytes, not the length.
  void FourVolumeTree(unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(3300, '\0');
    for (auto& c : bytes) c = static_cast<char>(gen());
    WriteFile(Src("dados.bin"), bytes);
  }

  // The archive in out/ verifies without a problem and restores src/ as it is now.
  void ExpectWholeArchiveOf(const TSnapshot& source, const std::string& context) {
    TRestoreRecorder view;
    TArchiveVerifier verifier(view);
    EXPECT_TRUE(verifier.Verify(Out("COPIA.ZPV")).problems.empty()) << context;
    // The recovery file is the one of the volumes beside it.
    EXPECT_TRUE(ScanForRepair(Out("COPIA.ZPV")).Intact()) << context;
    std::filesystem::remove_all(root_ / "alvo");
    ASSERT_EQ(Restore(Out("COPIA.ZPV"), root_ / "alvo"), "Terminado") << context;
    EXPECT_EQ(Describe(Snapshot(root_ / ("alvo" + Src()))), Describe(source)) << context;
  }
};

TEST_F(VolumeCommitTest, RenameFailingAtEveryPositionLeavesTheOldArchive) {
  FourVolumeTree(1);
  WriteRecipe(kKilobyteVolumes);
  ASSERT_EQ(Run(), "");
  const TSnapshot old_archive = Snapshot(Out());
  // Four volumes, the check file, the recovery file, the manifest.
  ASSERT_EQ(old_archive.size(), 7u) << Describe(old_archive);
  const TSnapshot old_source = Snapshot(Src());
  FourVolumeTree(2);

  int64_t failed = 0;
  for (int64_t n = 0;; ++n) {
    FaultPlan() = {};
    FaultPlan().renames_before_failure = n;
    TRecordingView view;
    std::string error, failed_file;
    {
      TBackupEngine engine(view);
      EXPECT_TRUE(engine.Open(DefinitionFile()));
      try {
        engine.Run();
      } catch (const TFileError& e) {
        error = e.what();
        failed_file = e.FileName();
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    const bool fired = FaultPlan().rename_count > n;
    FaultPlan() = {};
    if (!fired) {
      ASSERT_EQ(error, "") << n;
      break;
    }
    // A failure of the definition file's own rename comes after the commit: not swept here.
    if ((failed_file + error).find("def.zdf") != std::string::npos) break;
    ++failed;
    const std::string context = "rename " + std::to_string(n) + ": " + error;
    EXPECT_NE(error, "") << context;
    const std::string name = NameOf(failed_file);
    EXPECT_TRUE(name == "COPIA.ZPV" || name == "COPIA.002" || name == "COPIA.003" ||
                name == "COPIA.004" || name == "COPIA.ZPC" || name == "COPIA.ZPR" ||
                name == "COPIA.ZPM")
        << context << ": " << failed_file;
    EXPECT_EQ(view.stages.back(), "Erro!") << context;
    EXPECT_EQ(Describe(Snapshot(Out())), Describe(old_archive)) << context;
    EXPECT_TRUE(Snapshot(Out()) == old_archive) << context;
    FourVolumeTree(1);
    ExpectWholeArchiveOf(old_source, context);
    FourVolumeTree(2);
  }
  // The journal's, seven put aside and seven put into place (at least).
  EXPECT_GE(failed, 14);
  ExpectWholeArchiveOf(Snapshot(Src()), "after the sweep");
}

TEST_F(VolumeCommitTest, KilledAtEveryStepLeavesOneWholeArchive) {
  FourVolumeTree(1);
  WriteRecipe(kKilobyteVolumes);
  ASSERT_EQ(Run(), "");
  const TSnapshot old_archive = Snapshot(Out());
  const TSnapshot old_source = Snapshot(Src());
  const std::string definition = ReadFile(DefinitionFile());
  FourVolumeTree(2);
  const TSnapshot new_source = Snapshot(Src());

  int killed = 0, finished = 0;
  for (int64_t n = 0;; ++n) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultPlan().steps_before_exit = n;
      ::_exit(Run().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) break;
    ASSERT_EQ(WEXITSTATUS(status), kFaultExitCode) << n;
    ++killed;
    const std::string context = "step " + std::to_string(n);
    // Odd steps: salvor-cli verify resolves what was left; even ones: the next run does.
    if (n % 2 == 1) {
      EXPECT_EQ(RunCli({"verify", Out("COPIA.ZPV")}).exit_code, 0) << context;
      const TSnapshot now = Snapshot(Out());
      const bool old_one = now == old_archive;
      if (!old_one) ++finished;
      for (const auto& name : ListDir(Out())) {
        EXPECT_EQ(name.find(".~"), std::string::npos) << context << ": " << name;
      }
      ExpectWholeArchiveOf(old_one ? old_source : new_source, context);
    }
    ASSERT_EQ(Run(), "") << context;
    EXPECT_EQ(Snapshot(Out()).size(), 7u) << context << Describe(Snapshot(Out()));
    ExpectWholeArchiveOf(new_source, context);
    Reinstate(Out(), old_archive);
    WriteFile(DefinitionFile(), definition);
  }
  EXPECT_GE(killed, 14);
  EXPECT_GE(finished, 1) << "some kill falls after every new volume had its name";
}

}  // namespace
}  // namespace salvor::test
