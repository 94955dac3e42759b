/*
 * Builds the rows of the schedules table from each definition's status. Each row holds the display
 * name, the schedule text, the next run or why it will not run, and the last run's time and
 * result. LogTimeShown re-formats the log's time stamp through EncodeDateTime and
 * FormatDatePattern, falling back to the stored text. Rows are returned sorted by name.
 */
#include "schedule/ScheduleRows.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "manager/ListEntry.h"
#include "platform/TextCase.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

std::string FilePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Uses the list entry's second field. An unreadable definition shows its file part with the
// missing mark, and an empty name falls back to the file part.
std::string NameOf(const std::string& definition) {
  const std::string entry = MakeEntry(definition);
  if (entry.empty()) return FilePart(definition) + " " + Tr("ListEntry", kMissingFileMark);
  const std::vector<std::string> fields = SplitEntry(entry);
  if (fields.size() > 1 && !fields[1].empty()) return fields[1];
  return FilePart(definition);
}

std::string LastResultText(const TRunRecord& last) {
  const std::string result = RunResultShown(last.Result);
  // The text is appended only to a failure, giving for example "Erro!: Disk full", since a
  // finished run's text is its first volume.
  if (!last.Failed() || last.Text.empty()) return result;
  return result + ": " + last.Text;
}

}  // namespace

std::string LogTimeShown(const std::string& log_time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char end = 0;
  // Exactly six fields must convert. The trailing %c matches only when extra characters follow,
  // making the count 7, so such a text is returned as stored.
  if (std::sscanf(log_time.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &end) !=
      6) {
    return log_time;
  }
  try {
    return FormatDatePattern(kLastRunPattern, EncodeDateTime(y, mo, d, h, mi, s));
  } catch (const std::exception&) {
    return log_time;  // not a date (a month 13, an hour 25)
  }
}

std::vector<TScheduleRow> ScheduleRows(const std::map<std::string, TScheduleStatus>& statuses) {
  std::vector<TScheduleRow> rows;
  for (const auto& [definition, status] : statuses) {
    TScheduleRow row;
    row.Definition = definition;
    row.Name = NameOf(definition);
    row.When = ScheduleText(status.When);
    row.WillNotRun = !status.NotRunning.empty();
    if (row.WillNotRun) {
      row.Next = WillNotRunText(status.NotRunning);
    } else {
      // A Next of 0 means no known next run, shown as "?".
      row.Next = status.Next != 0 ? RunTimeText(status.Next) : "?";
    }
    if (status.Last) {
      row.LastTime = LogTimeShown(status.Last->When);
      row.LastResult = LastResultText(*status.Last);
      row.LastFailed = status.Last->Failed();
    } else {
      row.LastResult = Tr("ScheduleRows", "nunca");
    }
    rows.push_back(row);
  }
  // stable_sort keeps the map's path order among rows with equal names.
  std::stable_sort(rows.begin(), rows.end(), [](const TScheduleRow& a, const TScheduleRow& b) {
    return CompareTextOrder(a.Name, b.Name) < 0;
  });
  return rows;
}

}  // namespace salvor
