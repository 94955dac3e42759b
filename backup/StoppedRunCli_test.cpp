// salvor-cli backup stopped from outside: SIGTERM inside a large file ends the run soon after,
// cancelled, with the previous archive as it was; a run killed outright leaves nothing in the
// temporary directory; many jobs under a low limit on open files finish.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

using Clock = std::chrono::steady_clock;

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// A child process whose standard error is read through a pipe.
struct TChild {
  pid_t pid = -1;
  int err = -1;
  std::string text;  // standard error so far

  // Reads standard error until it holds part, it ends, or the deadline passes.
  bool ReadUntil(const std::string& part, Clock::time_point deadline) {
    char buffer[512];
    while (text.find(part) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{err, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
      const ssize_t n = ::read(err, buffer, sizeof buffer);
      if (n <= 0) return false;
      text.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  // Waits for the end until the deadline; the exit status, or -1 when it has not ended.
  int WaitUntil(Clock::time_point deadline) {
    for (;;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ReadUntil("\x01", Clock::now() + std::chrono::seconds(2));  // what is left of it
        return status;
      }
      if (Clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~TChild() {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (err >= 0) ::close(err);
  }
};

// Starts argv (the inherited environment: $TMPDIR is the test's own) with standard input and
// output on /dev/null.
void Start(TChild& child, std::vector<std::string> argv) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  child.pid = ::fork();
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    ::dup2(pipe_fds[1], 2);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  child.err = pipe_fds[0];
}

class StoppedRunCliTest : public TBackupTest {
 protected:
  std::vector<std::string> Backup(const std::string& jobs) const {
    return {SALVOR_CLI_PATH, "backup", DefinitionFile(), "--jobs", jobs};
  }
};

// SIGTERM while one file of a gigabyte and a half is compressed (a minute's work): the run ends
// "Cancelado", exit 3, long before that file could have been read, the previous archive as it
// was and nothing left behind.
TEST_F(StoppedRunCliTest, SigtermInsideALargeFileEndsTheRunSoonAfter) {
  WriteFile(Src("a.txt"), "a cópia anterior");
  WriteDefinition(DefinitionFile(), Recipe());
  ASSERT_EQ(RunCli({"backup", DefinitionFile()}).exit_code, 0);
  const std::string previous = ReadFile(Out("COPIA.ZPV"));
  std::filesystem::remove(Src("a.txt"));
  WriteFile(Src("b.img"), "");
  std::filesystem::resize_file(Src("b.img"), uintmax_t{1536} * 1024 * 1024);  // sparse zeros
  for (const char* jobs : {"1", "2"}) {
    TChild child;
    Start(child, Backup(jobs));
    ASSERT_TRUE(child.ReadUntil("Secção 1 de 1", Clock::now() + std::chrono::seconds(20)))
        << child.text;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well inside the file
    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    const int status = child.WaitUntil(Clock::now() + std::chrono::seconds(20));
    ASSERT_NE(status, -1) << jobs << " jobs: still running 20 s after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(status), 3) << jobs << " jobs: " << child.text;
    EXPECT_NE(child.text.find("Cancelado"), std::string::npos) << child.text;
    EXPECT_TRUE(ReadFile(Out("COPIA.ZPV")) == previous) << jobs << " jobs";
    EXPECT_EQ(ListDir(Out()), (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPM", "COPIA.ZPV"}))
        << jobs << " jobs";
    EXPECT_TRUE(Leftovers().empty()) << jobs << " jobs";
  }
}

// A volume run killed outright while it stores a file, then a clean run: the temporary
// directory is empty (the stream and the catalogue were nameless), whatever the destination.
TEST_F(StoppedRunCliTest, AKilledRunLeavesNothingInTheTemporaryDirectory) {
  WriteFile(Src("grande.bin"), RandomBytes(8 * 1024 * 1024, 3));
  WriteFile(Src("pequeno.txt"), "depois");
  std::filesystem::create_directories(root_ / "drive");
  struct TCase {
    const char* what;
    std::string destination;
    int32_t options;
  };
  const TCase cases[] = {{"hard-disk volumes", Out(), 2 + 16}, {"diskettes", "A:", 1 + 16}};
  for (const TCase& c : cases) {
    TDefinitionRecipe recipe = Recipe();
    recipe.destination = c.destination;
    recipe.options = c.options;
    recipe.vol_sizes = 4096;
    WriteDefinition(DefinitionFile(), recipe);
    ::setenv("SALVOR_DRIVE_A", (root_ / "drive").c_str(), 1);
    {
      TChild child;
      Start(child, Backup("2"));
      ASSERT_TRUE(child.ReadUntil("Secção 1 de 1", Clock::now() + std::chrono::seconds(20)))
          << child.text;
      ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
      const int status = child.WaitUntil(Clock::now() + std::chrono::seconds(20));
      ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << c.what << ": the run had ended";
    }
    if (c.options & 1) continue;  // a diskette run needs answers: the next is a disk run
    const TRunResult next = RunCli({"backup", DefinitionFile()});
    ASSERT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(ListDir(Tmp()), std::vector<std::string>{}) << c.what;
  }
  EXPECT_EQ(ListDir(Tmp()), std::vector<std::string>{}) << "after the killed diskette run";
}

// Sixty-four jobs under `ulimit -n 64`, a large file first and many files behind it whose copies
// pass the shared memory and wait in temporary files: the run completes.
TEST_F(StoppedRunCliTest, ManyJobsUnderALowOpenFileLimitFinish) {
  WriteFile(Src("a.bin"), RandomBytes(6 * 1024 * 1024, 1));
  for (int i = 0; i < 200; ++i) {
    WriteFile(Src("f" + std::to_string(1000 + i) + ".bin"), RandomBytes(100 * 1024, 10 + i));
  }
  WriteDefinition(DefinitionFile(), Recipe());
  TChild child;
  Start(child, {"/bin/sh", "-c", "ulimit -n 64 && exec \"$0\" backup \"$1\" --jobs 64",
                SALVOR_CLI_PATH, DefinitionFile()});
  const int status = child.WaitUntil(Clock::now() + std::chrono::seconds(120));
  ASSERT_NE(status, -1) << "still running after 120 s";
  ASSERT_TRUE(WIFEXITED(status)) << child.text;
  EXPECT_EQ(WEXITSTATUS(status), 0) << child.text;
  EXPECT_EQ(RunCli({"verify", Out("COPIA.ZPV")}).exit_code, 0);
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace salvor::test
