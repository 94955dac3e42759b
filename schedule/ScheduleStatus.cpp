#include "schedule/ScheduleStatus.h"

#include <exception>

#include "manager/ListEntry.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string RunTimeText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  const double value = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec);
  return FormatDatePattern(kLastRunPattern, value);
}

std::map<std::string, TScheduleStatus> ScheduleStatuses(std::time_t now) {
  std::map<std::string, TScheduleStatus> statuses;
  try {
    for (const TInstalledSchedule& installed : InstalledSchedules()) {
      TScheduleStatus& status = statuses[installed.Definition];
      status.When = installed.When;
      status.Through = installed.Through;
      status.Next = NextRun(installed.When, now);
      status.Last = LastRunOf(installed.Definition);
    }
  } catch (const std::exception&) {
    // What could be read is shown.
  }
  return statuses;
}

std::string AbsoluteDefinitionPath(const std::string& path) {
  if (path.empty() || path[0] == kPathSeparator) return path;
  std::string relative = path;
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  return JoinPath(CurrentDirectory(), relative);
}

}  // namespace salvor
