// The keep rule over a simulated calendar (UTC, so the table reads the same in any time zone).
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "history/RetentionRule.h"

namespace salvor {
namespace {

// Builds a UTC epoch second with timegm, so the tables read the same in any local zone. The hour
// defaults to noon, which keeps a day's run away from midnight. tm_year counts from 1900 and
// tm_mon from 0.
int64_t At(int y, int m, int d, int h = 12, int mi = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  return static_cast<int64_t>(timegm(&tm));
}

// The indexes of the kept sets.
std::set<size_t> Kept(const std::vector<int64_t>& times, const TKeepRule& rule) {
  // ApplyKeepRule gives one value per input time, in input order; a nonzero value means kept. Kept
  // turns those values into the set of kept indexes.
  const std::vector<uint32_t> kept = ApplyKeepRule(times, rule, UtcTime);
  std::set<size_t> result;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] != 0) result.insert(i);
  }
  return result;
}

// The cases cover days whose ISO year is not their calendar year, such as 30 December 2024 (week 1
// of 2025) and 1 January 2021 (week 53 of 2020), and a leap day.
TEST(RetentionRuleTest, IsoWeeksAcrossNewYear) {
  struct TCase {
    int y, m, d;
    TIsoWeek week;
  } cases[] = {
      {2026, 12, 31, {2026, 53}}, {2027, 1, 3, {2026, 53}}, {2027, 1, 4, {2027, 1}},
      {2024, 12, 30, {2025, 1}},  {2021, 1, 1, {2020, 53}}, {2008, 12, 29, {2009, 1}},
      {2026, 1, 1, {2026, 1}},    {2025, 6, 15, {2025, 24}}, {2000, 2, 29, {2000, 9}},
  };
  for (const TCase& c : cases) {
    const TIsoWeek w = IsoWeekOf(c.y, c.m, c.d);
    EXPECT_EQ(c.week.year, w.year) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(c.week.week, w.week) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(RetentionRuleTest, UtcCalendarFields) {
  // The 58 seconds added to 23:59 on the leap day 29 February 2028 check that the seconds field
  // and the last minute of an added day survive the conversion.
  const TCivilTime t = UtcTime(At(2028, 2, 29, 23, 59) + 58);
  EXPECT_EQ(2028, t.year);
  EXPECT_EQ(2, t.month);
  EXPECT_EQ(29, t.day);
  EXPECT_EQ(23, t.hour);
  EXPECT_EQ(59, t.minute);
  EXPECT_EQ(58, t.second);
}

// Judging by these cases, a TKeepRule reads {last, daily, weekly, monthly}. For example, {1, 0, 0,
// 3} keeps the newest (index 3) plus the newest of each of three months (indexes 0, 1, 3).
TEST(RetentionRuleTest, RulesNameTheSetsOfTheirPeriods) {
  struct TCase {
    const char* what;
    std::vector<int64_t> times;
    TKeepRule rule;
    std::set<size_t> kept;
  } cases[] = {
      {"no rule: the newest only", {At(2026, 3, 1), At(2026, 3, 2), At(2026, 3, 3)}, {}, {2}},
      {"last 2 of 4, given out of order",
       {At(2026, 3, 2), At(2026, 3, 4), At(2026, 3, 1), At(2026, 3, 3)}, {2, 0, 0, 0}, {1, 3}},
      {"last beyond the count keeps all", {At(2026, 3, 1), At(2026, 3, 2)}, {9, 0, 0, 0}, {0, 1}},
      {"several runs a day: the newest of each day",
       {At(2026, 5, 1, 8), At(2026, 5, 1, 12), At(2026, 5, 1, 23, 59), At(2026, 5, 2, 0, 1),
        At(2026, 5, 2, 9)},
       {0, 2, 0, 0},
       {2, 4}},
      {"gaps: only days that have a backup count",
       {At(2026, 5, 1), At(2026, 5, 5), At(2026, 5, 20), At(2026, 5, 21)}, {0, 3, 0, 0},
       {1, 2, 3}},
      {"month end: January's last and February's first",
       {At(2026, 1, 30), At(2026, 1, 31, 23, 59), At(2026, 2, 1, 0, 0)}, {0, 0, 0, 2}, {1, 2}},
      {"year end: December and January are two months",
       {At(2026, 12, 31, 22), At(2027, 1, 1, 1)}, {0, 0, 0, 2}, {0, 1}},
      {"ISO week 53 spans New Year: one week",
       {At(2026, 12, 28), At(2026, 12, 31), At(2027, 1, 3), At(2027, 1, 4)}, {0, 0, 2, 0},
       {2, 3}},
      {"a week rule never deletes the newest week's newest",
       {At(2026, 1, 5), At(2026, 1, 12)}, {0, 0, 1, 0}, {1}},
      {"rules add up", {At(2026, 1, 10), At(2026, 2, 10), At(2026, 3, 9), At(2026, 3, 10)},
       {1, 0, 0, 3}, {0, 1, 3}},
      {"equal times: the first given is the newest", {At(2026, 4, 4), At(2026, 4, 4)}, {}, {0}},
  };
  // Each case's text names the failing case.
  for (const TCase& c : cases) EXPECT_EQ(c.kept, Kept(c.times, c.rule)) << c.what;
  // An empty history keeps nothing, whatever the counts.
  EXPECT_TRUE(Kept({}, {3, 3, 3, 3}).empty());
}

TEST(RetentionRuleTest, GrandfatherFatherSonOverFortyDays) {
  // One run a day at noon, 20 November to 29 December 2026.
  std::vector<int64_t> times;
  // Adding 86400 seconds per step from noon on 20 November gives 40 noons; index 39 is 29
  // December.
  for (int i = 0; i < 40; ++i) times.push_back(At(2026, 11, 20) + int64_t{i} * 86400);
  // Daily 7 keeps 23 to 29 December. Weekly 4 keeps the newest of weeks 53, 52, 51 and 50. Monthly
  // 3 finds only two months, so it keeps 29 December and 30 November.
  const std::vector<uint32_t> kept = ApplyKeepRule(times, {0, 7, 4, 3}, UtcTime);
  // Days 23..29 December; the Sundays ending ISO weeks 52, 51, 50 (27, 20, 13 December; week
  // 53 is the 28th and 29th); the last of November.
  const std::set<int64_t> expected = {
      At(2026, 12, 23), At(2026, 12, 24), At(2026, 12, 25), At(2026, 12, 26), At(2026, 12, 27),
      At(2026, 12, 28), At(2026, 12, 29), At(2026, 12, 20), At(2026, 12, 13), At(2026, 11, 30)};
  std::set<int64_t> got;
  for (size_t i = 0; i < times.size(); ++i) {
    if (kept[i] != 0) got.insert(times[i]);
  }
  EXPECT_EQ(expected, got);
  // Index 39 is the newest set overall, so every rule names it, plus "newest".
  EXPECT_EQ("daily,weekly,monthly,newest", KeptByText(kept[39]));
  // The 27th falls inside the seven days and is the last day of ISO week 52.
  EXPECT_EQ("daily,weekly", KeptByText(kept[37]));  // the 27th
  // Index 10 is 20 + 10, which is 30 November, the last set of that month.
  EXPECT_EQ("monthly", KeptByText(kept[10]));       // the 30th of November
}

}  // namespace
}  // namespace salvor
