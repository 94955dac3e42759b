// Installing, finding and removing schedules through fake systemctl and crontab programs.
#include "schedule/TScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "tests/support/ScheduleTestSupport.h"

namespace salvor {
namespace {

using test::TFakeTools;
using test::TScheduleSandbox;

// Two different schedules, so a test can tell a replaced schedule from the one it replaced.
const TSchedule kDaily{TScheduleKind::Daily, 1, 1, 2, 30};
const TSchedule kWeekly{TScheduleKind::Weekly, 3, 1, 21, 0};

// The definition and label go through FromUtf8, so the tests can write them as UTF-8 literals such
// as the accented paths below.
TScheduledJob Job(const std::string& definition, TSchedule when, const std::string& label = "A B") {
  return {FromUtf8(definition), FromUtf8(label), when, "/usr/bin/salvor-cli"};
}

// The match is on the whole logged command line, so a call that only begins with call does not
// count.
bool Called(const TScheduleSandbox& box, const std::string& call) {
  const auto calls = box.Calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Each case gets a fresh sandbox with its own fakes. Whatever the second flag says, a true first
// flag gives Systemd. With the first flag false, the second flag alone decides between Cron and
// None.
TEST(SchedulerTest, TheServiceIsChosenByWhatAnswers) {
  struct Case {
    TFakeTools tools;
    TSchedulerKind kind;
  } cases[] = {{{true, true, false}, TSchedulerKind::Systemd},
               {{true, false, false}, TSchedulerKind::Systemd},
               {{false, true, false}, TSchedulerKind::Cron},
               {{false, false, false}, TSchedulerKind::None}};
  for (const Case& c : cases) {
    TScheduleSandbox box(c.tools);
    EXPECT_EQ(DetectScheduler(), c.kind);
  }
}

// other.service is written first to show that installing and removing touch only the definition's
// own two units.
TEST(SchedulerTest, ATimerIsWrittenEnabledAndRemovedExactly) {
  TScheduleSandbox box({.systemd = true});
  test::WriteFile(box.UnitDir() + "/other.service", "[Service]\nExecStart=/bin/true\n");
  const TScheduledJob job = Job("/home/ana/Cópias/diário.zdf", kDaily);
  // The unit files are named from UnitBaseName of the job, and the expected texts come from
  // TimerUnitText and ServiceUnitText rather than fixed strings.
  const std::string base = ToUtf8(UnitBaseName(job));
  EXPECT_EQ(InstallSchedule(job), TSchedulerKind::Systemd);
  EXPECT_EQ(test::ReadFile(box.UnitDir() + "/" + base + ".timer"), TimerUnitText(job));
  EXPECT_EQ(test::ReadFile(box.UnitDir() + "/" + base + ".service"), ServiceUnitText(job));
  EXPECT_TRUE(Called(box, "systemctl --user daemon-reload"));
  EXPECT_TRUE(Called(box, "systemctl --user enable --now " + base + ".timer"));
  EXPECT_EQ(InstalledScheduleOf(job.Definition), kDaily);
  // Exactly three files: the install leaves nothing beside the timer and its service.
  EXPECT_EQ(test::ListDir(box.UnitDir()),
            (std::vector<std::string>{"other.service", base + ".service", base + ".timer"}));

  // Changing the schedule replaces the units in place.
  EXPECT_EQ(InstallSchedule(Job("/home/ana/Cópias/diário.zdf", kWeekly)), TSchedulerKind::Systemd);
  // The definition is the same, so the base name and files are the same; only the schedule read
  // back changes.
  EXPECT_EQ(InstalledScheduleOf(job.Definition), kWeekly);

  EXPECT_TRUE(RemoveSchedule(job.Definition));
  EXPECT_TRUE(Called(box, "systemctl --user disable --now " + base + ".timer"));
  // The second RemoveSchedule below returns false because nothing of the definition is left.
  EXPECT_EQ(test::ListDir(box.UnitDir()), std::vector<std::string>{"other.service"});
  EXPECT_EQ(InstalledScheduleOf(job.Definition).Kind, TScheduleKind::Never);
  EXPECT_FALSE(RemoveSchedule(job.Definition));
}

// With enable failing, InstallSchedule must throw and take away the units it had written.
TEST(SchedulerTest, AnEnableThatFailsLeavesNoUnits) {
  TScheduleSandbox box({.systemd = true, .fail_enable = true});
  const TScheduledJob job = Job("/d/x.zdf", kDaily);
  EXPECT_THROW(InstallSchedule(job), TSalvorError);
  EXPECT_TRUE(test::ListDir(box.UnitDir()).empty());
  EXPECT_EQ(InstalledScheduleOf(job.Definition).Kind, TScheduleKind::Never);
}

// The user's variable, comment and job must stay verbatim at the top. The program's entries follow
// in install order, two lines each from CronLines.
TEST(SchedulerTest, ACronEntryKeepsTheUserLinesAndIsRemovedExactly) {
  TScheduleSandbox box({.crontab = true});
  const std::string users = "MAILTO=ana\n# o meu\n0 * * * * /usr/bin/uptime\n";
  box.SetCrontab(users);
  const TScheduledJob a = Job("/home/ana/a b/diário.zdf", kDaily);
  const TScheduledJob b = Job("/home/ana/outro.zdf", kWeekly);
  EXPECT_EQ(InstallSchedule(a), TSchedulerKind::Cron);
  EXPECT_EQ(InstallSchedule(b), TSchedulerKind::Cron);
  const auto la = CronLines(a), lb = CronLines(b);
  EXPECT_EQ(box.Crontab(), users + la[0] + "\n" + la[1] + "\n" + lb[0] + "\n" + lb[1] + "\n");

  // Name order puts a first: "/home/ana/a b/..." sorts before "/home/ana/outro.zdf" because 'a' <
  // 'o'.
  const std::vector<TInstalledSchedule> all = InstalledSchedules();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].Definition, a.Definition);
  EXPECT_EQ(all[0].When, kDaily);
  EXPECT_EQ(all[0].Through, TSchedulerKind::Cron);
  EXPECT_EQ(all[1].When, kWeekly);

  // Installing again replaces the entry instead of adding a second one.
  InstallSchedule(Job("/home/ana/a b/diário.zdf", kWeekly));
  // Still two entries: the reinstall replaced a's lines instead of adding new ones.
  EXPECT_EQ(InstalledSchedules().size(), 2u);
  EXPECT_EQ(InstalledScheduleOf(a.Definition), kWeekly);

  EXPECT_TRUE(RemoveSchedule(a.Definition));
  EXPECT_TRUE(RemoveSchedule(b.Definition));
  // After both removals the crontab is exactly the user's lines again, and no timer units were
  // ever made.
  EXPECT_EQ(box.Crontab(), users);
  EXPECT_TRUE(test::ListDir(box.UnitDir()).empty());
}

// The password file holds a space and a '%', which cron treats specially in a command, so each
// service must carry it through and give it back unchanged.
TEST(SchedulerTest, TheRunsPasswordFileIsFoundAgainWithTheSchedule) {
  const struct {
    TFakeTools tools;
    TSchedulerKind kind;
  } cases[] = {{{.systemd = true}, TSchedulerKind::Systemd},
               {{.crontab = true}, TSchedulerKind::Cron}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TScheduleSandbox box(c.tools);
    TScheduledJob with = Job("/home/ana/cifrada.zdf", kDaily);
    with.PasswordFile = FromUtf8("/home/ana/.salvor/palavra-passe 100%");
    const TScheduledJob without = Job("/home/ana/simples.zdf", kWeekly);
    EXPECT_EQ(InstallSchedule(with), c.kind);
    EXPECT_EQ(InstallSchedule(without), c.kind);
    std::vector<TInstalledSchedule> all = InstalledSchedules();
    ASSERT_EQ(all.size(), 2u);
    // Sorted by definition so the checks do not depend on the order each service lists in:
    // "cifrada" comes before "simples".
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.Definition < b.Definition; });
    EXPECT_EQ(all[0].Definition, with.Definition);
    EXPECT_EQ(all[0].When, kDaily);
    EXPECT_EQ(all[0].PasswordFile, with.PasswordFile);
    EXPECT_EQ(all[1].Definition, without.Definition);
    EXPECT_EQ(all[1].PasswordFile, "");
  }
}

// A crontab program that fails for another reason than "no crontab".
void BreakCrontab(const TScheduleSandbox& box) {
  // This fake logs each call like the others, then fails every call, including the read with -l.
  test::WriteFile(box.Root() + "/bin/crontab", "#!/bin/sh\nprintf '%s\\n' \"crontab $*\" >> '" +
                                                   box.Root() +
                                                   "/calls.log'\necho 'cannot open' >&2\nexit 1\n");
}

TEST(SchedulerTest, AnUnreadableCrontabIsNeverWrittenOver) {
  {
    TScheduleSandbox box({.crontab = true});
    BreakCrontab(box);
    EXPECT_THROW(InstallSchedule(Job("/d/x.zdf", kDaily)), TSalvorError);
    EXPECT_THROW(RemoveSchedule("/d/x.zdf"), TSalvorError);
    // Only reads were tried: a crontab that could not be read is never written.
    for (const std::string& call : box.Calls()) EXPECT_EQ(call, "crontab -l");
  }
  {
    // With a user manager, the timer is installed all the same.
    TScheduleSandbox box({.systemd = true, .crontab = true});
    BreakCrontab(box);
    EXPECT_EQ(InstallSchedule(Job("/d/x.zdf", kDaily)), TSchedulerKind::Systemd);
    // A call beginning "crontab /" would install a file, and none may happen.
    for (const std::string& call : box.Calls()) EXPECT_NE(call.rfind("crontab /", 0), 0u) << call;
  }
}

TEST(SchedulerTest, WithoutAServiceTheErrorSaysSo) {
  // With neither tool, the error must name both commands the user lacks.
  TScheduleSandbox box({});
  try {
    InstallSchedule(Job("/d/x.zdf", kDaily));
    FAIL() << "no error";
  } catch (const TSalvorError& e) {
    EXPECT_NE(ToUtf8(e.what()).find("systemctl --user"), std::string::npos) << e.what();
    EXPECT_NE(ToUtf8(e.what()).find("crontab"), std::string::npos) << e.what();
  }
}

// Each job here is refused: a default TSchedule, the Monthly schedule given, a path with a newline
// and a relative path. The empty call log shows the refusal happened before any program ran.
TEST(SchedulerTest, BadJobsAreRefusedBeforeAnythingIsWritten) {
  TScheduleSandbox box({.systemd = true});
  EXPECT_THROW(InstallSchedule(Job("/d/x.zdf", TSchedule{})), TSalvorError);
  EXPECT_THROW(InstallSchedule(Job("/d/x.zdf", {TScheduleKind::Monthly, 1, 31, 0, 0})),
               TSalvorError);
  EXPECT_THROW(InstallSchedule(Job("/d/a\nb.zdf", kDaily)), TSalvorError);
  EXPECT_THROW(InstallSchedule(Job("rel.zdf", kDaily)), TSalvorError);
  EXPECT_TRUE(box.Calls().empty());
}

}  // namespace
}  // namespace salvor
