/*
 * Builds the schedule statuses that the lists and the editor show. ScheduleStatuses walks
 * InstalledSchedules and keys each by its definition path. For each, it fills the next run from
 * NextRun, the last run from the log, and the not-running reason and move flag from one
 * TScheduleServices value. ScheduleStatusOf takes a single entry from that map. ScheduleBoxLine
 * applies the same service rules to the schedule in the editor, saved or not.
 */
#include "schedule/ScheduleStatus.h"

#include <exception>

#include "manager/ListEntry.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string RunTimeText(std::time_t when) {
  std::tm local{};
  // Local broken-down time is turned into the date value FormatDatePattern takes, with +1900 and
  // +1 undoing tm's offsets, so run times and log times share kLastRunPattern.
  localtime_r(&when, &local);
  const double value = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec);
  return FormatDatePattern(kLastRunPattern, value);
}

std::map<std::string, TScheduleStatus> ScheduleStatuses(std::time_t now,
                                                        const TScheduleServices& services) {
  std::map<std::string, TScheduleStatus> statuses;
  // Only std::exception is caught, so a failure partway keeps the schedules already read.
  try {
    for (const TInstalledSchedule& installed : InstalledSchedules()) {
      // If two installed schedules name the same definition, the later one overwrites every field
      // of the earlier.
      TScheduleStatus& status = statuses[installed.Definition];
      status.When = installed.When;
      status.Through = installed.Through;
      status.Next = NextRun(installed.When, now);
      status.Last = LastRunOf(installed.Definition);
      status.NotRunning = WhyNotRunning(installed.Through, services);
      status.MovesToCron = MovesToCron(installed.Through, services);
    }
  } catch (const std::exception&) {
    // What could be read is shown.
  }
  return statuses;
}

std::map<std::string, TScheduleStatus> ScheduleStatuses(std::time_t now) {
  return ScheduleStatuses(now, ProbeScheduleServices());
}

TScheduleStatus ScheduleStatusOf(const std::string& definition, std::time_t now,
                                 const TScheduleServices& services) {
  // Runs the full scan and looks one definition up. A definition with no schedule gets a default
  // status: Next 0 and Through None.
  const auto statuses = ScheduleStatuses(now, services);
  const auto found = statuses.find(definition);
  return found != statuses.end() ? found->second : TScheduleStatus{};
}

std::string ScheduleBoxLine(const TSchedule& shown, bool changed, TSchedulerKind installed,
                            const TScheduleServices& services, std::time_t now) {
  // Never returns before any service is consulted.
  if (shown.Kind == TScheduleKind::Never)
    return Tr("ScheduleStatus", "A cópia só é feita quando pedida.");
  const bool moves = MovesToCron(installed, services);
  // A changed schedule, or a timer that will move, is judged by the service saving would use now;
  // otherwise by the installed one. Example: installed Systemd, manager silent, cron running gives
  // through = Cron, an empty reason, and the note "(passa para o cron ao gravar)".
  const TSchedulerKind through = changed || moves ? SchedulerFor(services) : installed;
  const std::string reason = WhyNotRunning(through, services);
  if (!reason.empty()) return WillNotRunText(reason);
  const std::string next = RunTimeText(NextRun(shown, now));
  // The move note is tested before the changed note, so when both apply only the cron note shows.
  if (moves)
    return Fill(Tr("ScheduleStatus", "Próxima execução: %1 (passa para o cron ao gravar)"), next);
  if (changed)
    return Fill(Tr("ScheduleStatus", "Próxima execução: %1 (instalado ao gravar)"), next);
  return Fill(Tr("ScheduleStatus", "Próxima execução: %1"), next);
}

std::string AbsoluteDefinitionPath(const std::string& path) {
  // Empty and absolute paths come back unchanged. Leading "./" pieces are stripped repeatedly, so
  // "././a.zdf" becomes the current directory joined with "a.zdf".
  if (path.empty() || path[0] == kPathSeparator) return path;
  std::string relative = path;
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  return JoinPath(CurrentDirectory(), relative);
}

}  // namespace salvor
