// When a definition runs by itself: never, every day, one day of the week or one day of the
// month, at a time of day (local time). The model, its parsing from the command line, the text
// shown to the user and the next run. No Qt, no I/O.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace salvor {

enum class TScheduleKind { Never, Daily, Weekly, Monthly };

// Days of the month above 28 are refused: a month without that day would go without a backup.
constexpr int kLastMonthDay = 28;

struct TSchedule {
  TScheduleKind Kind = TScheduleKind::Never;
  int WeekDay = 1;   // Weekly: 1 Monday .. 7 Sunday
  int MonthDay = 1;  // Monthly: 1 .. kLastMonthDay
  int Hour = 0;      // 0 .. 23
  int Minute = 0;    // 0 .. 59

  bool operator==(const TSchedule&) const = default;
  // True when the fields used by Kind are in range.
  bool Valid() const;
};

// "HH:MM" (one-digit hour accepted), 00:00 .. 23:59.
bool ParseClock(std::string_view text, int& hour, int& minute);
// A day of the week by its Portuguese or English name or abbreviation, without regard to case
// or accents: "seg", "segunda", "Mon", "monday", "sáb", "sab", "sat" ... 1 Monday .. 7 Sunday;
// 0 for anything else. The text is UTF-8.
int ParseWeekDay(std::string_view utf8_text);
// The abbreviation of a day of the week in the chosen language: "seg" .. "dom" ("sáb").
std::string WeekDayAbbreviation(int week_day);

// The schedule for the user, in the chosen language: "nunca", "diariamente às 02:30",
// "semanalmente, seg às 02:30", "mensalmente, dia 5 às 02:30".
std::string ScheduleText(const TSchedule& schedule);

// The first time after `after` (strictly) at which the schedule runs, in the local time zone;
// 0 for Never.
std::time_t NextRun(const TSchedule& schedule, std::time_t after);

}  // namespace salvor
