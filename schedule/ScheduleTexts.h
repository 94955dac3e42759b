// The texts that put a schedule into the system: the names and contents of a systemd user timer
// and its service, and the lines of a crontab; and reading a schedule back from them. The
// definition's path and label are the program's texts (UTF-8); the texts made here are
// UTF-8, as the system reads them. No I/O.
#pragma once

#include <string>
#include <vector>

#include "schedule/TSchedule.h"

namespace salvor {

// A definition to be run on a schedule.
struct TScheduledJob {
  std::string Definition;  // absolute path of the definition file
  std::string Label;       // its label (names the units)
  TSchedule When;
  std::string Cli;  // absolute path of salvor-cli
  // The password file of an encrypted definition's run (absolute path; "" none): the run's
  // command gets --password-file and this path, never the password.
  std::string PasswordFile{};
};

// The option of a scheduled command that names the password file.
constexpr const char* kPasswordFileOption = "--password-file";

// The comment that marks a unit file or a crontab entry as the schedule of a definition:
// "# salvor-definition: " + the path (UTF-8).
constexpr const char* kScheduleMarker = "# salvor-definition: ";

// The label as systemd-escape writes it: ASCII letters, digits, ":" and "_" (and "." not in
// front) as they are, "/" as "-", every other byte of the UTF-8 text as "\xNN".
std::string EscapeUnitName(const std::string& label);
// "salvor-" + the escaped label (at most 64 characters of it) + "-" + 8 hexadecimal digits of a
// hash of the definition's path; the same name for the same definition, every time.
std::string UnitBaseName(const TScheduledJob& job);

// "*-*-* 02:30:00", "Mon *-*-* 02:30:00", "*-*-05 02:30:00".
std::string OnCalendarText(const TSchedule& schedule);
// Reads OnCalendarText's form back; false for anything else.
bool ParseOnCalendar(const std::string& text, TSchedule& schedule);

// The contents of BASE.service and BASE.timer. Persistent=true: a run missed while the machine
// was off happens when it next starts.
std::string ServiceUnitText(const TScheduledJob& job);
std::string TimerUnitText(const TScheduledJob& job);

// The two crontab lines of a job (no line ends): the marker comment and the entry, e.g.
// "30 2 * * 1 '/usr/bin/salvor-cli' backup '/home/u/diário.zdf' --scheduled", to which a job
// with a password file adds " --password-file '/home/u/.salvor-senha'".
std::vector<std::string> CronLines(const TScheduledJob& job);
// The schedule of a crontab entry in CronLines' form; false for anything else.
bool ParseCronEntry(const std::string& line, TSchedule& schedule);

// The password file named on a service's "ExecStart=" line / a crontab entry as
// ServiceUnitText and CronLines write them; "" when the command names none.
std::string ExecPasswordFile(const std::string& exec_start_line);
std::string CronPasswordFile(const std::string& cron_entry);

// The definition named by a marker line (UTF-8); false when the line is no
// marker or the path cannot be taken.
bool ParseMarker(const std::string& line, std::string& definition);

// True when the path can be written into a unit file and a crontab line: not empty, absolute,
// no control characters, and valid as UTF-8 once converted.
bool SchedulablePath(const std::string& path);

}  // namespace salvor
