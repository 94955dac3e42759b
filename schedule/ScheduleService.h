// Whether a schedule will really run: a timer needs the user's service manager, a crontab entry
// needs a cron daemon. What the machine offers is gathered once (TScheduleServices), and the
// reason a schedule will not run, with what the user can do about it, is worked out from it.
#pragma once

#include <string>

#include "schedule/TScheduler.h"

namespace salvor {

struct TScheduleServices {
  bool UserManager = false;  // `systemctl --user` answers
  bool Crontab = false;      // the crontab program is on PATH
  bool CronDaemon = false;   // a cron daemon is running
  bool SystemdBoot = false;  // the machine was started by systemd (says how to start cron)
};

// What this machine offers now: the user manager asked through systemctl, crontab looked up on
// PATH, the daemon found in the process table or by its pid file (below SystemRoot()). Never
// throws.
TScheduleServices ProbeScheduleServices();

// The service that takes a new schedule (as DetectScheduler chooses it).
TSchedulerKind SchedulerFor(const TScheduleServices& services);

// Why a schedule installed through `through` will not run, and what to do, e.g. "o serviço cron
// não está a correr: inicie-o com 'sudo systemctl enable --now cron'"; "" when it will run.
// None stands for a schedule that no service can take.
std::string WhyNotRunning(TSchedulerKind through, const TScheduleServices& services);

// True when a timer that will not run can be put into the crontab instead, where it will: the
// editor then installs it again when the definition is saved.
bool MovesToCron(TSchedulerKind through, const TScheduleServices& services);

// "não vai correr: " + the reason.
std::string WillNotRunText(const std::string& reason);

}  // namespace salvor
