// Whether installed schedules will run, over fake systemctl and crontab programs and a made-up
// process table: a timer without a user manager, a crontab entry without a cron daemon, a
// machine with no service at all.
#include "schedule/ScheduleService.h"

#include <gtest/gtest.h>

#include <ctime>

#include "routines/TestCatalogue.h"
#include "schedule/ScheduleStatus.h"
#include "tests/support/ScheduleTestSupport.h"

namespace salvor {
namespace {

using test::TFakeTools;
using test::TScheduleSandbox;

// One schedule, daily at 21:30, serves both the timer and the crontab placements, so either is
// found under kDefinition.
const TSchedule kDaily{TScheduleKind::Daily, 1, 1, 21, 30};
const std::string kDefinition = "/home/ana/diário.zdf";

// Puts the job's schedule in place by hand, as an earlier session with other services left it.
void PlaceTimer(const TScheduleSandbox& box) {
  // The .timer and .service share one UnitBaseName, so ScheduleStatuses later reads them as a
  // single installed schedule for kDefinition.
  const TScheduledJob job{kDefinition, "Diario", kDaily, "/usr/bin/salvor-cli"};
  test::WriteFile(box.UnitDir() + "/" + UnitBaseName(job) + ".timer", TimerUnitText(job));
  test::WriteFile(box.UnitDir() + "/" + UnitBaseName(job) + ".service", ServiceUnitText(job));
}
void PlaceCronEntry(const TScheduleSandbox& box) {
  const TScheduledJob job{kDefinition, "Diario", kDaily, "/usr/bin/salvor-cli"};
  // CronLines gives the marker line first and the entry second; both are written, newline-ended,
  // so the entry is tied to kDefinition.
  const auto lines = CronLines(job);
  box.SetCrontab(lines[0] + "\n" + lines[1] + "\n");
}

TEST(ScheduleServiceTest, WhatTheMachineOffersIsFound) {
  // From the cases: cron_running and systemd_boot default to true, since {.systemd = true} still
  // finds a daemon and a systemd boot. A running daemon is found even when crontab is absent.
  struct Case {
    TFakeTools tools;
    bool manager, crontab, daemon, boot;
  } cases[] = {
      {{.systemd = true}, true, false, true, true},
      {{.crontab = true}, false, true, true, true},
      {{.crontab = true, .cron_running = false}, false, true, false, true},
      {{.crontab = true, .cron_running = false, .systemd_boot = false}, false, true, false, false},
      {{}, false, false, true, true},
  };
  for (const Case& c : cases) {
    // A new sandbox is made for each case, with that case's fake tools.
    TScheduleSandbox box(c.tools);
    const TScheduleServices found = ProbeScheduleServices();
    EXPECT_EQ(found.UserManager, c.manager);
    EXPECT_EQ(found.Crontab, c.crontab);
    EXPECT_EQ(found.CronDaemon, c.daemon);
    EXPECT_EQ(found.SystemdBoot, c.boot);
  }
}

// Each case places a schedule by hand, then reads it back through ScheduleStatuses, which probes
// the services itself.
TEST(ScheduleServiceTest, AnInstalledScheduleSaysWhyItWillNotRun) {
  enum Placed { kTimer, kCron };
  // Only "systemd absent, cron there" moves to cron: a timer with no answering manager, and cron
  // installed and running. "cron running beside a user manager" shows that a crontab entry is
  // judged by cron alone.
  struct Case {
    const char* name;
    TFakeTools tools;
    Placed placed;
    std::string not_running;  // "" : it will run
    bool moves_to_cron;
  } cases[] = {
      {"systemd ok", {.systemd = true}, kTimer, "", false},
      {"systemd absent, cron there",
       {.crontab = true},
       kTimer,
       "o gestor de serviços do utilizador (systemctl --user) não responde: abra a definição no "
       "editor e grave-a para a agendar no cron",
       true},
      {"systemd absent, cron stopped",
       {.crontab = true, .cron_running = false},
       kTimer,
       "o gestor de serviços do utilizador (systemctl --user) não responde: abra uma sessão com o "
       "systemd, ou inicie o cron com 'sudo systemctl enable --now cron' e grave a definição de "
       "novo no editor",
       false},
      {"systemd absent, no cron",
       {},
       kTimer,
       "o gestor de serviços do utilizador (systemctl --user) não responde: abra uma sessão com o "
       "systemd, ou instale o cron com 'sudo apt install cron' e grave a definição de novo no "
       "editor",
       false},
      {"cron running", {.crontab = true}, kCron, "", false},
      {"cron running beside a user manager", {.systemd = true, .crontab = true}, kCron, "", false},
      {"cron installed, not running",
       {.crontab = true, .cron_running = false},
       kCron,
       "o serviço cron não está a correr: inicie-o com 'sudo systemctl enable --now cron'",
       false},
      {"cron installed, not running, no systemd",
       {.crontab = true, .cron_running = false, .systemd_boot = false},
       kCron,
       "o serviço cron não está a correr: inicie-o com 'sudo service cron start'",
       false},
  };
  for (const Case& c : cases) {
    TScheduleSandbox box(c.tools);
    if (c.placed == kTimer) PlaceTimer(box);
    if (c.placed == kCron) PlaceCronEntry(box);
    // Next must be non-zero even for a schedule that will not run, since the next time depends
    // only on the schedule and `now`.
    const auto statuses = ScheduleStatuses(std::time(nullptr));
    ASSERT_EQ(statuses.count(kDefinition), 1u) << c.name;
    const TScheduleStatus& status = statuses.at(kDefinition);
    EXPECT_EQ(status.NotRunning, c.not_running) << c.name;
    EXPECT_EQ(status.MovesToCron, c.moves_to_cron) << c.name;
    EXPECT_NE(status.Next, 0) << c.name;
  }
}

// For a schedule not yet installed, the service is the one SchedulerFor picks from the probe, and
// the reason is judged against that service.
TEST(ScheduleServiceTest, ANewScheduleWithoutAnyServiceWillNotRun) {
  struct Case {
    TFakeTools tools;
    TSchedulerKind kind;
    std::string not_running;
  } cases[] = {
      {{.systemd = true}, TSchedulerKind::Systemd, ""},
      {{.crontab = true}, TSchedulerKind::Cron, ""},
      {{.crontab = true, .cron_running = false},
       TSchedulerKind::Cron,
       "o serviço cron não está a correr: inicie-o com 'sudo systemctl enable --now cron'"},
      {{},
       TSchedulerKind::None,
       "não há serviço de agendamento: instale o cron com 'sudo apt "
       "install cron'"},
  };
  for (const Case& c : cases) {
    TScheduleSandbox box(c.tools);
    const TScheduleServices services = ProbeScheduleServices();
    EXPECT_EQ(SchedulerFor(services), c.kind);
    // SchedulerFor must agree with DetectScheduler for every set of fakes, or the editor would
    // describe a service the installer does not use.
    EXPECT_EQ(SchedulerFor(services), DetectScheduler());  // the installer's own choice
    EXPECT_EQ(WhyNotRunning(SchedulerFor(services), services), c.not_running);
  }
}

// In another language the reason and what to do are the catalogue's sentences; the commands to
// type stay as they are typed, and "não vai correr: ..." still begins with the text the editor
// looks for (WillNotRunText("")).
TEST(ScheduleServiceTest, WhatToDoIsSaidInTheLanguageOfTheCatalogue) {
  // Only these three sentences are translated, and each case below uses nothing else.
  const test::TTestCatalogue english(
      {{"ScheduleService", "o serviço cron não está a correr: inicie-o com %1",
        "the cron service is not running: start it with %1"},
       {"ScheduleService", "não há serviço de agendamento: instale o cron com %1",
        "there is no scheduling service: install cron with %1"},
       {"ScheduleService", "não vai correr: %1", "will not run: %1"}});
  const struct {
    TSchedulerKind through;
    // Services are built here instead of probed, so any field left out is false. The second case
    // therefore gets 'sudo service cron start'.
    TScheduleServices services;
    const char* text;
  } cases[] = {
      {TSchedulerKind::Cron,
       {.Crontab = true, .SystemdBoot = true},
       "will not run: the cron service is not running: start it with 'sudo systemctl enable --now "
       "cron'"},
      {TSchedulerKind::Cron,
       {.Crontab = true},
       "will not run: the cron service is not running: start it with 'sudo service cron start'"},
      {TSchedulerKind::None,
       {},
       "will not run: there is no scheduling service: install cron with 'sudo apt install cron'"},
  };
  for (const auto& c : cases) {
    const std::string line = WillNotRunText(WhyNotRunning(c.through, c.services));
    EXPECT_EQ(line, c.text);
    // rfind(x, 0) == 0 checks that the line begins with the translated "will not run: " prefix
    // that WillNotRunText("") yields.
    EXPECT_EQ(line.rfind(WillNotRunText(""), 0), 0u) << line;
  }
}

}  // namespace
}  // namespace salvor
