// The schedule model: clock and day parsing, the text for the user, the next run.
#include "schedule/TSchedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/Cp1252.h"
#include "routines/TestCatalogue.h"
#include "tests/support/ScheduleTestSupport.h"

namespace salvor {
namespace {

// "2:30" shows that a one-digit hour is allowed, while "012:30" and "12:5" show that the hour has
// at most two digits and the minutes exactly two.
TEST(ScheduleTest, ClockTextsAreParsedOrRefused) {
  struct Case {
    const char* text;
    bool ok;
    int hour, minute;
  } cases[] = {{"02:30", true, 2, 30}, {"2:30", true, 2, 30},  {"23:59", true, 23, 59},
               {"00:00", true, 0, 0},  {"24:00", false, 0, 0}, {"12:60", false, 0, 0},
               {"12:5", false, 0, 0},  {"1230", false, 0, 0},  {"", false, 0, 0},
               {"ab:cd", false, 0, 0}, {"-1:30", false, 0, 0}, {"012:30", false, 0, 0}};
  for (const Case& c : cases) {
    // The outputs start at -1, so a success that left them unset would show; they are compared
    // only for accepted texts.
    int hour = -1, minute = -1;
    EXPECT_EQ(ParseClock(c.text, hour, minute), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(hour, c.hour) << c.text;
      EXPECT_EQ(minute, c.minute) << c.text;
    }
  }
}

TEST(ScheduleTest, DaysAreNamedInPortugueseOrEnglish) {
  struct Case {
    const char* text;
    int day;
  } cases[] = {{"seg", 1},     {"Segunda", 1},      {"mon", 1}, {"MONDAY", 1}, {"ter", 2},
               {"terça", 2},   {"tue", 2},          {"qua", 3}, {"wed", 3},    {"qui", 4},
               {"thu", 4},     {"sex", 5},          {"fri", 5}, {"sáb", 6},    {"SÁB", 6},
               {"sab", 6},     {"sábado", 6},       {"sat", 6}, {"dom", 7},    {"sun", 7},
               {"domingo", 7}, {"quinta-feira", 4}, {"", 0},    {"se", 0},     {"segx", 0},
               {"1", 0},       {"lun", 0}};
  // Case and accents are ignored ("terça", "SÁB", "MONDAY"), but only whole names match: "se",
  // "segx", "1" and "lun" give 0.
  for (const Case& c : cases) EXPECT_EQ(ParseWeekDay(c.text), c.day) << c.text;
}

TEST(ScheduleTest, TextsForTheUser) {
  TSchedule daily{TScheduleKind::Daily, 1, 1, 2, 30};
  TSchedule weekly{TScheduleKind::Weekly, 6, 1, 22, 5};
  TSchedule monthly{TScheduleKind::Monthly, 1, 15, 0, 0};
  // A default TSchedule is Never.
  EXPECT_EQ(ToUtf8(ScheduleText(TSchedule{})), "nunca");
  EXPECT_EQ(ToUtf8(ScheduleText(daily)), "diariamente às 02:30");
  // WeekDay 6 is Saturday, shown as "sáb".
  EXPECT_EQ(ToUtf8(ScheduleText(weekly)), "semanalmente, sáb às 22:05");
  EXPECT_EQ(ToUtf8(ScheduleText(monthly)), "mensalmente, dia 15 às 00:00");
}

TEST(ScheduleTest, OnlyFieldsInRangeAreValid) {
  EXPECT_TRUE((TSchedule{TScheduleKind::Monthly, 1, 28, 23, 59}.Valid()));
  EXPECT_FALSE((TSchedule{TScheduleKind::Monthly, 1, 29, 0, 0}.Valid()));
  EXPECT_FALSE((TSchedule{TScheduleKind::Monthly, 1, 0, 0, 0}.Valid()));
  EXPECT_FALSE((TSchedule{TScheduleKind::Weekly, 8, 1, 0, 0}.Valid()));
  EXPECT_FALSE((TSchedule{TScheduleKind::Daily, 1, 1, 24, 0}.Valid()));
  // Never accepts out-of-range fields because it uses none of them.
  EXPECT_TRUE((TSchedule{TScheduleKind::Never, 0, 0, 99, 99}.Valid()));
}

// timegm reads the fields as UTC whatever the local zone is, so the expected values do not depend
// on TZ.
std::time_t Utc(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return timegm(&t);
}

TEST(ScheduleTest, NextRunIsTheFirstMatchingTimeAfterNow) {
  // NextRun works in local time; setting TZ to UTC and calling tzset makes it agree with Utc().
  test::TEnvScope zone("TZ", "UTC");
  tzset();
  // Tuesday 8 December 2026, 09:07.
  const std::time_t now = Utc(2026, 12, 8, 9, 7);
  struct Case {
    TSchedule when;
    std::time_t next;
  } cases[] = {
      {{TScheduleKind::Daily, 1, 1, 9, 30}, Utc(2026, 12, 8, 9, 30)},
      {{TScheduleKind::Daily, 1, 1, 9, 7}, Utc(2026, 12, 9, 9, 7)},  // strictly after
      {{TScheduleKind::Daily, 1, 1, 2, 0}, Utc(2026, 12, 9, 2, 0)},
      {{TScheduleKind::Weekly, 2, 1, 10, 0}, Utc(2026, 12, 8, 10, 0)},
      {{TScheduleKind::Weekly, 2, 1, 8, 0}, Utc(2026, 12, 15, 8, 0)},
      {{TScheduleKind::Weekly, 7, 1, 3, 0}, Utc(2026, 12, 13, 3, 0)},
      {{TScheduleKind::Weekly, 1, 1, 3, 0}, Utc(2026, 12, 14, 3, 0)},
      {{TScheduleKind::Monthly, 1, 8, 23, 0}, Utc(2026, 12, 8, 23, 0)},
      {{TScheduleKind::Monthly, 1, 1, 0, 0}, Utc(2027, 1, 1, 0, 0)},
      {{TScheduleKind::Monthly, 1, 7, 12, 0}, Utc(2027, 1, 7, 12, 0)},
      {TSchedule{}, 0},
  };
  for (const Case& c : cases) {
    // For example, Monthly day 7 at 12:00 has already passed for December on the 8th, so the run
    // falls on 7 January 2027.
    EXPECT_EQ(NextRun(c.when, now), c.next) << ScheduleText(c.when);
  }
}

// In another language each text is one sentence of the catalogue, the day and the time put in.
TEST(ScheduleTest, TextsForTheUserInTheLanguageOfTheCatalogue) {
  // Only some sentences are in the catalogue; Monday's abbreviation is absent, so the case for day
  // 1 shows an untranslated piece kept in Portuguese inside a translated sentence.
  const test::TTestCatalogue english(
      {{"TSchedule", "nunca", "never"},
       {"TSchedule", "diariamente às %1", "daily at %1"},
       {"TSchedule", "semanalmente, %1 às %2", "weekly, %1 at %2"},
       {"TSchedule", "sáb", "Sat"},
       {"TSchedule", "mensalmente, dia %1 às %2", "monthly, on day %1 at %2"}});
  const std::pair<TSchedule, const char*> cases[] = {
      {TSchedule{}, "never"},
      {TSchedule{TScheduleKind::Daily, 1, 1, 2, 30}, "daily at 02:30"},
      {TSchedule{TScheduleKind::Weekly, 6, 1, 22, 5}, "weekly, Sat at 22:05"},
      {TSchedule{TScheduleKind::Weekly, 1, 1, 22, 5}, "weekly, seg at 22:05"},  // not in it
      {TSchedule{TScheduleKind::Monthly, 1, 15, 0, 0}, "monthly, on day 15 at 00:00"},
  };
  for (const auto& [schedule, text] : cases) EXPECT_EQ(ToUtf8(ScheduleText(schedule)), text);
}

}  // namespace
}  // namespace salvor
