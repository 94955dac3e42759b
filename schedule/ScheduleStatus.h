// What the user is shown of the schedules: each scheduled definition with its next run and the
// result of its last scheduled run, and the texts of those times.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "schedule/RunLog.h"
#include "schedule/ScheduleService.h"
#include "schedule/TSchedule.h"
#include "schedule/TScheduler.h"

namespace salvor {

struct TScheduleStatus {
  TSchedule When;
  TSchedulerKind Through = TSchedulerKind::None;
  std::time_t Next = 0;            // 0 when none
  std::optional<TRunRecord> Last;  // the last scheduled run in the log
  std::string NotRunning;          // why it will not run, with what to do; "" when it will
  bool MovesToCron = false;        // a timer that saving the definition puts into the crontab
};

// A time as the lists show it: "Ter, 08/Dez/2026, 02:30:00" (local time).
std::string RunTimeText(std::time_t when);

// Every installed schedule by definition path, with its next run after `now` and whether the
// services it needs are there. Never throws.
std::map<std::string, TScheduleStatus> ScheduleStatuses(std::time_t now,
                                                        const TScheduleServices& services);
// As above, with the services that this machine offers now (ProbeScheduleServices).
std::map<std::string, TScheduleStatus> ScheduleStatuses(std::time_t now);

// The schedule installed for one definition with its status (When Never, Through None when it
// has none). Never throws.
TScheduleStatus ScheduleStatusOf(const std::string& definition, std::time_t now,
                                 const TScheduleServices& services);

// The line under the editor's schedule box for the schedule shown (changed: not yet installed;
// installed: the service of the schedule that is): "A cópia só é feita quando pedida.",
// "Próxima execução: ..." (with " (instalado ao gravar)", or " (passa para o cron ao gravar)" for
// a timer that saving moves to the crontab), or "não vai correr: ..." with what to do.
std::string ScheduleBoxLine(const TSchedule& shown, bool changed, TSchedulerKind installed,
                            const TScheduleServices& services, std::time_t now);

// The absolute form of a definition's path (the current directory put before a relative one),
// as schedules and the log name it.
std::string AbsoluteDefinitionPath(const std::string& path);

}  // namespace salvor
