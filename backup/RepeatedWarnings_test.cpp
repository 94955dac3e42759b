// The warnings a run would repeat: shown once per definition, again when they change.
#include "backup/RepeatedWarnings.h"

#include <gtest/gtest.h>

#include "tests/support/ScheduleTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

class RepeatedWarningsTest : public ::testing::Test {
 protected:
  test::TTempDir dir_;
  test::TEnvScope state_{"XDG_STATE_HOME", (dir_ / "state").c_str()};
};

// Each step is one run of a definition: the subject's text that run, whether it is shown, and
// whether the run completed (only a completed run is remembered).
TEST_F(RepeatedWarningsTest, ShownOncePerDefinitionUntilItChanges) {
  struct TStep {
    const char* what;
    std::string definition;
    std::string subject;
    std::string text;
    bool shown;
    bool completed;
  };
  const std::string a = dir_ / "A.ZDF", b = dir_ / "B.ZDF";
  const TStep steps[] = {
      {"first run", a, "modes", "3 executáveis", true, true},
      {"same text, next run", a, "modes", "3 executáveis", false, true},
      {"another definition has its own memory", b, "modes", "3 executáveis", true, true},
      {"the tree changed", a, "modes", "4 executáveis", true, true},
      {"the changed text is remembered", a, "modes", "4 executáveis", false, true},
      {"another subject is apart", a, "leftout", "4 executáveis", true, true},
      {"nothing to say this run", a, "modes", "", false, true},
      {"its return after a quiet run is new", a, "modes", "4 executáveis", true, false},
      {"a run that did not complete remembers nothing", a, "modes", "4 executáveis", true, true},
      {"then it is remembered", a, "modes", "4 executáveis", false, true},
  };
  for (const TStep& s : steps) {
    TRepeatedWarnings warnings(s.definition);
    EXPECT_EQ(warnings.Check(s.subject, s.text), s.shown) << s.what;
    if (s.completed) warnings.Commit();
  }
}

// A memory that cannot be kept (the state folder is a file) shows the warning every time and
// never fails the run.
TEST_F(RepeatedWarningsTest, UnwritableMemoryShowsEveryTime) {
  test::WriteFile(dir_ / "state", "not a folder");
  for (int run = 0; run < 2; ++run) {
    TRepeatedWarnings warnings(dir_ / "A.ZDF");
    EXPECT_TRUE(warnings.Check("modes", "3 executáveis")) << run;
    warnings.Commit();
  }
}

TEST(JoinedLinesTest, JoinsWithLineBreaks) {
  const struct {
    std::vector<std::string> lines;
    std::string text;
  } cases[] = {{{}, ""}, {{"a"}, "a"}, {{"a", "b", "c"}, "a\nb\nc"}};
  for (const auto& c : cases) EXPECT_EQ(JoinedLines(c.lines), c.text);
}

}  // namespace
}  // namespace salvor
