// The keep rule over completion times and the calendar it needs (days, ISO weeks, months).
#include "history/RetentionRule.h"

#include <algorithm>
#include <ctime>
#include <numeric>
#include <set>

namespace salvor {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, so a leap day falls last in the
  // counted year. Tracing 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and
  // 584388+135080-719468 gives 0.
  y -= m <= 2 ? 1 : 0;
  // Subtracting 399 makes the division round down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// This is the inverse of DaysFromCivil, so 0 gives 1970-01-01. Hour, minute and second keep their
// defaults of 0.
TCivilTime CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  TCivilTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

TCivilTime FromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Marks with bit the newest set of each of the count latest periods that have a set; order
// holds the indexes newest first.
template <typename Key>
void KeepPerPeriod(const std::vector<size_t>& order, const std::vector<Key>& period, int32_t count,
                   uint32_t bit, std::vector<uint32_t>& kept) {
  if (count <= 0) return;
  std::set<Key> seen;
  for (const size_t i : order) {
    // The order runs newest first, so the first index met in a period is that period's newest. The
    // period check comes before the count check. For example, count 2 over days D1, D1, D2, D3
    // marks indexes 0 and 2.
    if (seen.count(period[i]) != 0) continue;
    if (static_cast<int32_t>(seen.size()) >= count) break;
    seen.insert(period[i]);
    kept[i] |= bit;
  }
}

}  // namespace

TCivilTime SystemLocalTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // If localtime_r fails, the result falls back to UTC.
  if (localtime_r(&t, &tm) == nullptr) return UtcTime(seconds);
  return FromTm(tm);
}

TCivilTime UtcTime(int64_t seconds) {
  // This is floor division, so -1 second gives day -1 with a rest of 86399, which is 1969-12-31
  // 23:59:59.
  const int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const int64_t rest = seconds - days * 86400;
  TCivilTime t = CivilFromDays(days);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

int64_t SystemLocalSeconds(const TCivilTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // A value of -1 lets mktime decide whether daylight saving time applies.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

int64_t UtcSeconds(const TCivilTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

TIsoWeek IsoWeekOf(int year, int month, int day) {
  const int64_t days = DaysFromCivil(year, month, day);
  // 1970-01-01 was a Thursday: weekday 1 (Monday) .. 7 (Sunday).
  const int64_t weekday = ((days + 3) % 7 + 7) % 7 + 1;
  // The Thursday of the date's Monday-to-Sunday week sets the ISO year. For example, 2021-01-01, a
  // Friday, has its Thursday on 2020-12-31, which is day 365 of 2020 and gives week 53 of 2020.
  const int64_t thursday = days - (weekday - 1) + 3;  // the week's Thursday names its year
  const TCivilTime t = CivilFromDays(thursday);
  const int64_t first = DaysFromCivil(t.year, 1, 1);
  return {t.year, static_cast<int>((thursday - first) / 7 + 1)};
}

std::vector<uint32_t> ApplyKeepRule(const std::vector<int64_t>& completed, const TKeepRule& rule,
                                    const TLocalTimeFn& local_time) {
  std::vector<uint32_t> kept(completed.size(), 0);
  if (completed.empty()) return kept;
  std::vector<size_t> order(completed.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // A stable descending sort keeps equal times in their input order, so the first given among the
  // latest becomes order.front().
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return completed[a] > completed[b]; });
  kept[order.front()] |= kKeptAsNewest;

  // Marks the rule.last most recent sets; a count of zero or less marks none.
  for (size_t k = 0; k < order.size() && static_cast<int64_t>(k) < rule.last; ++k) {
    kept[order[k]] |= kKeptByLast;
  }
  std::vector<int64_t> day(completed.size()), week(completed.size()), month(completed.size());
  for (size_t i = 0; i < completed.size(); ++i) {
    const TCivilTime t = local_time(completed[i]);
    const TIsoWeek w = IsoWeekOf(t.year, t.month, t.day);
    // These keys are unique per period, for example 2024-03-05 gives day 20240305 and month
    // 202403; ISO week 10 of 2024 gives 202410.
    day[i] = (int64_t{t.year} * 100 + t.month) * 100 + t.day;
    week[i] = int64_t{w.year} * 100 + w.week;
    month[i] = int64_t{t.year} * 100 + t.month;
  }
  KeepPerPeriod(order, day, rule.daily, kKeptByDaily, kept);
  KeepPerPeriod(order, week, rule.weekly, kKeptByWeekly, kept);
  KeepPerPeriod(order, month, rule.monthly, kKeptByMonthly, kept);
  return kept;
}

std::string KeptByText(uint32_t kept_by) {
  // Names are joined in this fixed order, so "newest" always comes last. kKeptAsNeeded has no name
  // here and adds nothing to the text.
  static const std::pair<uint32_t, const char*> kNames[] = {{kKeptByLast, "last"},
                                                            {kKeptByDaily, "daily"},
                                                            {kKeptByWeekly, "weekly"},
                                                            {kKeptByMonthly, "monthly"},
                                                            {kKeptAsNewest, "newest"}};
  std::string text;
  for (const auto& [bit, name] : kNames) {
    if ((kept_by & bit) == 0) continue;
    if (!text.empty()) text += ",";
    text += name;
  }
  return text;
}

}  // namespace salvor
