// salvor-cli backup killed with SIGKILL at several points of a run over a tree that takes a
// couple of seconds: the previous archive still verifies, byte for byte as it was, "LastDate" is
// unchanged, and the next run completes and removes what the killed runs left in the
// destination, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "archive/DestinationTemp.h"
#include "tests/reliability/ReliabilityFixture.h"

extern char** environ;

namespace salvor::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts salvor-cli with its output thrown away; returns its process id.
pid_t StartCli(const std::vector<std::string>& args) {
  std::vector<std::string> all = {SALVOR_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

// The password file that salvor-cli reads for an encrypted definition, named in the environment
// its children inherit while the object lives.
class TPasswordFileInEnvironment {
 public:
  explicit TPasswordFileInEnvironment(const std::string& file) {
    WriteFile(file, "palavra da fiabilidade\n");
    ::chmod(file.c_str(), 0600);
    ::setenv("SALVOR_PASSWORD_FILE", file.c_str(), 1);
  }
  ~TPasswordFileInEnvironment() { ::unsetenv("SALVOR_PASSWORD_FILE"); }
  TPasswordFileInEnvironment(const TPasswordFileInEnvironment&) = delete;
  TPasswordFileInEnvironment& operator=(const TPasswordFileInEnvironment&) = delete;
};

class CrashConsistencyTest : public TReliabilityTest,
                             public ::testing::WithParamInterface<TStorage> {
 protected:
  // About 24 MB in 24 files, half random and half text, so that a run takes a while; another
  // seed gives other bytes (a run that keeps versions then has every file to store again).
  void LargeTree(unsigned seed = 7) {
    std::mt19937 gen(seed);
    for (int i = 0; i < 24; ++i) {
      std::string bytes(1 << 20, '\0');
      if (i % 2 == 0) {
        for (auto& c : bytes) c = static_cast<char>(gen());
      } else {
        for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = "cópia de segurança "[j % 20];
        bytes[0] = static_cast<char>(seed);
      }
      WriteFile(Src("pasta " + std::to_string(i % 3) + "/ficheiro " + std::to_string(i)), bytes);
    }
  }
  int Verify() { return RunCli({"verify", Out("COPIA.ZPV")}).exit_code; }

  // Polls the destination until one of the label's temporaries is there or `limit` has passed.
  // Returns true when the process ended first (its status is then in `status`).
  bool WaitForTemporary(pid_t pid, int& status, Clock::duration limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return true;
      const auto names = ListDir(Out());
      if (std::any_of(names.begin(), names.end(),
                      [](const std::string& n) { return IsDestinationTemp(n, "COPIA"); })) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
};

TEST_P(CrashConsistencyTest, KilledRunsKeepThePreviousArchiveAndTheNextRunCleansUp) {
  std::optional<TPasswordFileInEnvironment> password;
  if (GetParam().encrypted) password.emplace(root_ / "senha.txt");
  LargeTree();
  TDefinitionRecipe recipe = WriteRecipe(GetParam());
  if (GetParam().options != kSingleFile.options) {
    recipe.vol_sizes = 4096;  // a few volumes of 4 MB
    WriteDefinition(DefinitionFile(), recipe);
  }
  const auto start = Clock::now();
  const TRunResult first = RunCli({"backup", DefinitionFile()});
  const auto duration = Clock::now() - start;
  ASSERT_EQ(first.exit_code, 0) << first.err;
  TSnapshot previous = Snapshot(Out());
  std::string last_date = LastDateText(DefinitionFile());
  WriteFile(Src("novo.txt"), "um ficheiro novo");

  int interrupted = 0;
  int64_t left_behind = 0;
  int completed = 0;
  // A fraction of the first run's time, or (negative) the moment the run's first temporary
  // appears in the destination: a fast run may not have reached its writing by a fixed time.
  unsigned seed = 7;
  for (const double fraction : {0.15, -1.0, 0.4, 0.65, 0.9}) {
    if (GetParam().keep_last > 0) LargeTree(++seed);
    const pid_t pid = StartCli({"backup", DefinitionFile()});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    if (fraction < 0) {
      ended = WaitForTemporary(pid, status, duration * 20);
    } else {
      std::this_thread::sleep_for(
          std::chrono::duration_cast<std::chrono::milliseconds>(duration * fraction));
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    if (!WIFSIGNALED(status)) continue;  // it had finished: nothing to check for this point
    ++interrupted;
    TSnapshot now = Snapshot(Out());
    std::erase_if(now, [](const auto& file) { return IsDestinationTemp(file.first, "COPIA"); });
    if (now == previous) {
      EXPECT_EQ(LastDateText(DefinitionFile()), last_date) << "at " << fraction;
    } else {
      // Killed once the new archive was in place: it must be whole (verified below), and
      // becomes the previous one.
      previous = now;
      last_date = LastDateText(DefinitionFile());
      ++completed;
    }
    EXPECT_EQ(Verify(), 0) << "at " << fraction;
    const auto names = ListDir(Out());
    left_behind += std::count_if(names.begin(), names.end(), [](const std::string& n) {
      return IsDestinationTemp(n, "COPIA");
    });
  }
  EXPECT_GT(interrupted, completed) << "no run was killed before it finished";
  if (GetParam().options == kSingleFile.options) {
    // The archive is written under a temporary name in the destination from the start.
    EXPECT_GT(left_behind, 0) << "no killed run left anything to clean up";
  }

  // Files that are not this label's temporaries stay, whatever they look like.
  const std::vector<std::string> others = {"OUTRA.~1F.TMP", "COPIA.~nao.TMP", "notas.txt",
                                           "ZDF1A2B.TMP"};
  for (const auto& name : others) WriteFile(Out(name), "de outra pessoa");
  const TRunResult next = RunCli({"backup", DefinitionFile()});
  ASSERT_EQ(next.exit_code, 0) << next.err;
  for (const auto& name : ListDir(Out())) {
    EXPECT_FALSE(IsDestinationTemp(name, "COPIA")) << name << " left behind";
  }
  for (const auto& name : others) EXPECT_EQ(ReadFile(Out(name)), "de outra pessoa") << name;
  EXPECT_NE(LastDateText(DefinitionFile()), last_date);
  EXPECT_EQ(Verify(), 0);
}

INSTANTIATE_TEST_SUITE_P(Storage, CrashConsistencyTest,
                         ::testing::Values(kSingleFile, kSmallVolumes, kRecoveredVolumes,
                                           kFullSingleFile, kFullVolumes, kVersionsSingleFile,
                                           kVersionsVolumes, kEncryptedSingleFile,
                                           kEncryptedVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace salvor::test
