// What the user is shown of the schedules: each scheduled definition with its next run and the
// result of its last scheduled run, and the texts of those times.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "schedule/RunLog.h"
#include "schedule/TSchedule.h"
#include "schedule/TScheduler.h"

namespace salvor {

struct TScheduleStatus {
  TSchedule When;
  TSchedulerKind Through = TSchedulerKind::None;
  std::time_t Next = 0;            // 0 when none
  std::optional<TRunRecord> Last;  // the last scheduled run in the log
};

// A time as the lists show it: "Ter, 08/Dez/2026, 02:30:00" (local time).
std::string RunTimeText(std::time_t when);

// Every installed schedule by definition path, with its next run after `now`. Never throws.
std::map<std::string, TScheduleStatus> ScheduleStatuses(std::time_t now);

// The absolute form of a definition's path (the current directory put before a relative one),
// as schedules and the log name it.
std::string AbsoluteDefinitionPath(const std::string& path);

}  // namespace salvor
