// Child processes: programs found on PATH, their output and exit status, the environment they
// get, and one that does not end in time.
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

namespace salvor {
namespace {

TEST(ChildProcessTest, ProgramsAreFoundOnPath) {
  EXPECT_EQ(FindProgram("sh").empty(), false);
  EXPECT_EQ(FindProgram("/bin/sh"), "/bin/sh");
  EXPECT_EQ(FindProgram("salvor-no-such-program"), "");
  EXPECT_EQ(FindProgram("/nonexistent/sh"), "");
  EXPECT_EQ(FindProgram(""), "");
}

TEST(ChildProcessTest, OutputStatusAndEnvironmentOfAChild) {
  struct Case {
    const char* script;
    int exit_code;
    const char* out;
    const char* err;
  } cases[] = {
      {"printf 'a b'", 0, "a b", ""},
      {"printf x >&2; exit 3", 3, "", "x"},
      {"printf '%s' \"$SALVOR_CHILD_TEST\"", 0, "dado", ""},
      {"read line; printf '[%s]' \"$line\"", 0, "[]", ""},  // standard input is empty
  };
  for (const Case& c : cases) {
    const TChildResult r = RunProgram("sh", {"-c", c.script}, 10000, {"SALVOR_CHILD_TEST=dado"});
    EXPECT_TRUE(r.Started) << c.script;
    EXPECT_FALSE(r.TimedOut) << c.script;
    EXPECT_EQ(r.ExitCode, c.exit_code) << c.script;
    EXPECT_EQ(r.Out, c.out) << c.script;
    EXPECT_EQ(r.Err, c.err) << c.script;
    EXPECT_EQ(r.Succeeded(), c.exit_code == 0) << c.script;
  }
  EXPECT_FALSE(RunProgram("salvor-no-such-program", {}, 1000).Started);
}

TEST(ChildProcessTest, AChildThatDoesNotEndIsKilled) {
  const TChildResult r = RunProgram("sh", {"-c", "exec sleep 30"}, 200);
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(r.TimedOut);
  EXPECT_FALSE(r.Succeeded());
}

}  // namespace
}  // namespace salvor
