// Which backups of a definition a keep rule names. Pure: the completion times come in, the local
// calendar comes from a conversion the caller gives (the system's time zone in the program, a
// fixed one in tests), and which sets are kept, and by which rules, comes out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "definitions/TKeepRule.h"

namespace salvor {

// The rules that keep a set, as bits.
enum : uint32_t {
  kKeptByLast = 1,
  kKeptByDaily = 2,
  kKeptByWeekly = 4,
  kKeptByMonthly = 8,
  kKeptAsNewest = 16,  // the newest set is always kept, whatever the rule
  kKeptAsNeeded = 32,  // a version that stays refers to contents it holds
};

// A moment as the calendar shows it.
struct TCivilTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
};

using TLocalTimeFn = std::function<TCivilTime(int64_t seconds_since_epoch)>;

// The system's local time of a moment (localtime_r).
TCivilTime SystemLocalTime(int64_t seconds_since_epoch);
// The same moment in UTC (a fixed calendar, for tests and tools).
TCivilTime UtcTime(int64_t seconds_since_epoch);

// The moment a local time stands for (mktime; an hour that a change of clocks skipped or repeated
// as the system resolves it), and the same for UTC.
int64_t SystemLocalSeconds(const TCivilTime& t);
int64_t UtcSeconds(const TCivilTime& t);

// Both ways between moments and the calendar the names and the rule use.
struct TCalendar {
  TLocalTimeFn to_local = SystemLocalTime;
  std::function<int64_t(const TCivilTime&)> from_local = SystemLocalSeconds;
};
inline TCalendar UtcCalendar() { return {UtcTime, UtcSeconds}; }

// ISO 8601 week of a date: the year it belongs to (may differ from the date's own around New
// Year) and its number, 1..53.
struct TIsoWeek {
  int year = 0;
  int week = 0;
};
TIsoWeek IsoWeekOf(int year, int month, int day);

// For each completion time (any order), the rules that keep that set, or 0 when the rule no
// longer names it. The newest set (the latest time; the first given among equal ones) is always
// kept. With a rule that keeps nothing extra (every count 0) only the newest is kept.
std::vector<uint32_t> ApplyKeepRule(const std::vector<int64_t>& completed, const TKeepRule& rule,
                                    const TLocalTimeFn& local_time);

// The rules of a bit set by name, joined with ",": "last", "daily", "weekly", "monthly",
// "newest"; "" for none.
std::string KeptByText(uint32_t kept_by);

}  // namespace salvor
