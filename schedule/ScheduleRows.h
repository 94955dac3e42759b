// The rows of the "Agendamentos" window: for each scheduled definition its name, when it runs,
// its next run (or why it will not run) and the result of its last scheduled run with its time.
// Texts only; the window shows them as they are. No Qt.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "schedule/ScheduleStatus.h"

namespace salvor {

struct TScheduleRow {
  std::string Definition;  // the definition file (absolute path)
  std::string Name;        // its title; the file's name with "(ficheiro em falta)" when gone
  std::string When;        // "diariamente às 21:30"
  std::string Next;        // "Ter, 08/Dez/2026, 21:30:00", or "não vai correr: ..."
  bool WillNotRun = false;
  std::string LastTime;    // the last scheduled run's time as Next shows times; "" for none
  std::string LastResult;  // "Terminado", "Erro!: " + what failed, "Cancelado"; "nunca" for none
  bool LastFailed = false;
};

// The time of a log record ("2026-12-08 02:30:00") as the lists show times; the text itself
// when it is not such a time.
std::string LogTimeShown(const std::string& log_time);

// One row per status, in the order of the names (then of the files); each name is the title
// that MakeEntry reads from the definition file, its file name when it has none.
std::vector<TScheduleRow> ScheduleRows(const std::map<std::string, TScheduleStatus>& statuses);

}  // namespace salvor
