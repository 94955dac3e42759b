// salvor-cli schedule DEFINITION --daily HH:MM | --weekly DAY HH:MM | --monthly D HH:MM
//                    [--password-file F]
// salvor-cli schedule DEFINITION --off
// salvor-cli schedule --list
// Installs, changes or removes the schedule of a definition (a systemd user timer, else a
// crontab entry) whose command is `salvor-cli backup DEFINITION --scheduled`; --list prints one
// line per scheduled definition: the definition, when, the next run (or why it will not run)
// and the last run's result. An encrypted definition is scheduled only when its run can have the
// password without a person: the keyring holds it, or --password-file names a file with it,
// whose absolute path the command then carries (`--password-file F`); otherwise exit 1.
#include <ctime>
#include <exception>

#include "cli/Command.h"
#include "cli/RestoreDestinations.h"
#include "cli/Terminal.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"
#include "schedule/RunLog.h"
#include "schedule/ScheduleDefinition.h"
#include "schedule/ScheduleStatus.h"
#include "schedule/TScheduler.h"
#include "routines/Translate.h"

namespace salvor::cli {

namespace {

const char* ThroughText(TSchedulerKind kind) {
  switch (kind) {
    case TSchedulerKind::Systemd:
      return "systemd";
    case TSchedulerKind::Cron:
      return "cron";
    case TSchedulerKind::None:
      break;
  }
  return "?";
}

int List() {
  const auto statuses = ScheduleStatuses(std::time(nullptr));
  if (statuses.empty()) {
    PrintError(Tr("ScheduleCommand", "Nenhuma definição está agendada."));
    return kExitOk;
  }
  for (const auto& [definition, status] : statuses) {
    const std::string next = !status.NotRunning.empty() ? WillNotRunText(status.NotRunning)
                             : status.Next != 0         ? RunTimeText(status.Next)
                                                        : std::string("?");
    std::string last;
    if (!status.Last) {
      last = Tr("ScheduleCommand", "nunca");
    } else {
      last = RunResultShown(status.Last->Result) + " " + status.Last->When;
      if (status.Last->Failed() && !status.Last->Text.empty()) {
        last += " (" + status.Last->Text + ")";
      }
    }
    PrintLine(Fill(Tr("ScheduleCommand", "%1: %2 (%3); próxima: %4; última: %5"), definition,
                   ScheduleText(status.When), ThroughText(status.Through), next, last));
  }
  return kExitOk;
}

// Reads the schedule options; false on wrong usage.
bool ParseWhen(const std::vector<std::string>& args, size_t& i, TSchedule& when, bool& off) {
  const std::string& option = args[i];
  auto clock = [&](size_t at) {
    return at < args.size() && ParseClock(args[at], when.Hour, when.Minute);
  };
  if (option == "--off") {
    off = true;
    return true;
  }
  if (option == "--daily") {
    when.Kind = TScheduleKind::Daily;
    if (!clock(i + 1)) return false;
    i += 1;
    return true;
  }
  if (option == "--weekly") {
    when.Kind = TScheduleKind::Weekly;
    if (i + 1 >= args.size() || (when.WeekDay = ParseWeekDay(args[i + 1])) == 0 || !clock(i + 2)) {
      return false;
    }
    i += 2;
    return true;
  }
  if (option == "--monthly") {
    when.Kind = TScheduleKind::Monthly;
    if (i + 1 >= args.size()) return false;
    const std::string& day = args[i + 1];
    if (day.empty() || day.size() > 2 || day.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    when.MonthDay = std::stoi(day);
    if (!clock(i + 2)) return false;
    i += 2;
    return true;
  }
  return false;
}

}  // namespace

int RunSchedule(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--list") return List();
  std::string definition, password_file;
  TSchedule when;
  bool off = false;
  int choices = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    bool bad = false;
    if (TakeOption(args, i, "--password-file", password_file, bad)) {
      if (bad) return UsageError("schedule");
    } else if (args[i].rfind("--", 0) == 0) {
      if (!ParseWhen(args, i, when, off)) return UsageError("schedule");
      ++choices;
    } else if (definition.empty()) {
      definition = args[i];
    } else {
      return UsageError("schedule");
    }
  }
  if (definition.empty() || choices != 1 || (off && !password_file.empty())) {
    return UsageError("schedule");
  }
  if (when.Kind == TScheduleKind::Monthly && !when.Valid()) {
    PrintError(
        Fill(Tr("ScheduleCommand",
                "salvor-cli: o dia do mês tem de estar entre 1 e %1 (todos os meses o têm)."),
             kLastMonthDay));
    return kExitUsage;
  }

  const std::string file = AbsoluteDefinitionPath(FromUtf8(definition));
  if (off) {
    if (RemoveSchedule(file)) {
      PrintError(Fill(Tr("ScheduleCommand", "Agendamento removido: %1"), file));
    } else {
      PrintError(Fill(Tr("ScheduleCommand", "Esta definição não estava agendada: %1"), file));
    }
    return kExitOk;
  }
  const TSchedulerKind through =
      ScheduleDefinition(file, when, password_file.empty() ? "" : FromUtf8(password_file));
  PrintError(Fill(Tr("ScheduleCommand", "Agendado (%1): %2; próxima execução: %3"),
                  ThroughText(through), ScheduleText(when),
                  RunTimeText(NextRun(when, std::time(nullptr)))));
  return kExitOk;
}

}  // namespace salvor::cli
