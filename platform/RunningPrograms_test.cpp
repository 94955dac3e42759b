// Finding running programs, pid files and a systemd boot in a made-up tree put in place of "/".
#include "platform/RunningPrograms.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Puts SystemRoot() on a temporary tree for the life of the object.
class TFakeRoot {
 public:
  TFakeRoot() { SystemRoot() = dir_.Path(); }
  ~TFakeRoot() { SystemRoot() = "/"; }
  void Process(const std::string& pid, const std::string& comm) const {
    test::WriteFile(dir_ / ("proc/" + pid + "/comm"), comm);
  }
  void File(const std::string& relative, const std::string& text) const {
    test::WriteFile(dir_ / relative, text);
  }
  void Directory(const std::string& relative) const {
    std::filesystem::create_directories(dir_ / relative);
  }

 private:
  test::TTempDir dir_;
};

// A process id that was in use and is no longer: a child that has ended and been waited for.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(RunningProgramsTest, AProgramIsFoundByItsProcessName) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> processes;  // pid, comm
    bool running;
  } cases[] = {
      {{{"1", "systemd\n"}, {"812", "cron\n"}}, true},
      {{{"77", "crond\n"}}, true},
      {{{"1", "init\n"}, {"90", "anacron\n"}, {"91", "cron-helper\n"}}, false},
      {{{"self", "cron\n"}, {"12a", "cron\n"}}, false},  // not process directories
      {{}, false},
  };
  for (const Case& c : cases) {
    TFakeRoot root;
    root.Directory("proc");
    for (const auto& [pid, comm] : c.processes) root.Process(pid, comm);
    EXPECT_EQ(ProgramRunning({"cron", "crond"}), c.running) << c.processes.size();
  }
  TFakeRoot without_proc;
  EXPECT_FALSE(ProgramRunning({"cron"}));
}

TEST(RunningProgramsTest, APidFileCountsWhileItsProcessLives) {
  struct Case {
    std::string text;  // "" : no pid file
    bool alive;
  } cases[] = {
      {std::to_string(::getpid()) + "\n", true},
      {std::to_string(EndedProcess()) + "\n", false},
      {"", false},
      {"abc\n", false},
      {"-5\n", false},
      {"1\n", false},  // init is alive, but no pid file of a daemon names it
      {"99999999999999\n", false},
  };
  for (const Case& c : cases) {
    TFakeRoot root;
    if (!c.text.empty()) root.File("run/crond.pid", c.text);
    EXPECT_EQ(PidFileProcessAlive("run/crond.pid"), c.alive) << c.text;
  }
}

TEST(RunningProgramsTest, ASystemdBootIsToldByItsRunDirectory) {
  {
    TFakeRoot root;
    root.Directory("run/systemd/system");
    EXPECT_TRUE(BootedBySystemd());
  }
  {
    TFakeRoot root;
    root.File("run/systemd/system", "not a directory");
    EXPECT_FALSE(BootedBySystemd());
  }
  {
    TFakeRoot root;
    EXPECT_FALSE(BootedBySystemd());
  }
}

}  // namespace
}  // namespace salvor
