// Puts schedules into the system and finds them again: a systemd user timer and its service when
// the user's service manager answers (`systemctl --user`), otherwise an entry of the user's
// crontab. Both kinds are found again by the marker comment that names the definition, whichever
// made them. The programs are found on PATH and run as child processes. Failures throw
// TSalvorError with a text in the chosen language.
#pragma once

#include <string>
#include <vector>

#include "schedule/ScheduleTexts.h"
#include "schedule/TSchedule.h"

namespace salvor {

enum class TSchedulerKind { None, Systemd, Cron };

struct TInstalledSchedule {
  std::string Definition;  // the path in the marker
  TSchedule When;
  TSchedulerKind Through = TSchedulerKind::None;
  std::string PasswordFile;  // the run's --password-file; "" none
};

// $XDG_CONFIG_HOME/systemd/user, default ~/.config/systemd/user.
std::string UserUnitDirectory();

// Which service takes a new schedule: Systemd when `systemctl --user show-environment`
// succeeds, else Cron when `crontab` is on PATH, else None.
TSchedulerKind DetectScheduler();

// Installs the job (its When not Never) through the detected service, after removing what was
// installed for the same definition in either place. Returns the service used. Throws when
// neither service is there or one of them refuses; nothing of the new schedule is left then.
TSchedulerKind InstallSchedule(const TScheduledJob& job);

// Removes every schedule of the definition, in both places; true when there was one. Throws
// when the crontab cannot be read or written.
bool RemoveSchedule(const std::string& definition);

// Every schedule that the program installed, timers first, each kind in name order. A crontab
// that cannot be read gives no entries.
std::vector<TInstalledSchedule> InstalledSchedules();

// The installed schedule of one definition; Kind Never when there is none.
TSchedule InstalledScheduleOf(const std::string& definition);

}  // namespace salvor
