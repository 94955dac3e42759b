// Date-time values, the Portuguese names and the date patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "routines/TestCatalogue.h"
#include "routines/Wrotinas.h"

namespace salvor {
namespace {

// SetUpTestSuite installs the names before the first test here; with no catalogue installed they
// are the Portuguese ones the cases expect.
class DatePatternTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallPortugueseNames(); }
  // Monday 7 December 2026 at 14:05:09.
  const double when_ = EncodeDateTime(2026, 12, 7, 14, 5, 9);
};

// Each letter at each length it allows, then letter case, and when "m" is minutes: only right
// after an hour run and never in a name form.
TEST_F(DatePatternTest, EveryLetterOnOneMoment) {
  const std::pair<std::string, std::string> cases[] = {
      {"dd/mm/yyyy", "07/12/2026"},
      {"hh:mm", "14:05"},
      {"dd mmm yyyy,hh:mm:ss", "07 Dez 2026,14:05:09"},
      {"ddd, dd/mmm/yyyy, hh:mm:ss", "Seg, 07/Dez/2026, 14:05:09"},
      {"d", "7"},
      {"dd", "07"},
      {"ddd", "Seg"},
      {"dddd", "Segunda"},
      {"m", "12"},
      {"mm", "12"},
      {"mmm", "Dez"},
      {"mmmm", "Dezembro"},
      {"yy", "26"},
      {"yyyy", "2026"},
      {"h", "14"},
      {"hh", "14"},
      {"n", "5"},
      {"nn", "05"},
      {"s", "9"},
      {"ss", "09"},
      {"DD/MM/YYYY HH:NN", "07/12/2026 14:05"},  // letters in any case
      {"h:m", "14:5"},
      {"hh mmm", "14 Dez"},        // names are never minutes
      {"hh, dd/mm", "14, 07/12"},  // a day between: month again
      {"[x]", "[x]"},
      {"", ""},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(expected, FormatDatePattern(pattern, when_)) << pattern;
  }
}

// At 09:07 on 1 March "mm" is the month (03) at the start, where no hour precedes it, and minutes
// (07) after "hh".
TEST_F(DatePatternTest, MinutesAfterAnHour) {
  const double t = EncodeDateTime(2026, 3, 1, 9, 7, 0);
  EXPECT_EQ("09:07", FormatDatePattern("hh:mm", t));
  EXPECT_EQ("03/09:07", FormatDatePattern("mm/hh:mm", t));
}

// An all-zero time of day and the first day of a year must not slip into the day or year before.
TEST_F(DatePatternTest, MidnightOnNewYearsDay) {
  EXPECT_EQ("01 Jan 2003,00:00:00",
            FormatDatePattern("dd mmm yyyy,hh:mm:ss", EncodeDateTime(2003, 1, 1, 0, 0, 0)));
}

// Value 0 decodes to 30/12/1899, and DayOfWeek makes that day 7, Saturday.
TEST_F(DatePatternTest, ZeroIsTheLastDaysOf1899) {
  EXPECT_EQ("30/12/1899", FormatDatePattern("dd/mm/yyyy", 0));
  EXPECT_EQ(T("Sábado"), FormatDatePattern("dddd", 0));
  EXPECT_EQ(T("Sáb"), FormatDatePattern("ddd", 0));
}

// Day 10 of each month of 2003; 1 March is checked again against the raw UTF-8 "Março".
TEST_F(DatePatternTest, MonthNames) {
  const char* short_names[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                               "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
  const char* long_names[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                              "Maio",     "Junho",     "Julho",    "Agosto",
                              "Setembro", "Outubro",   "Novembro", "Dezembro"};
  for (int m = 1; m <= 12; ++m) {
    const double t = EncodeDateTime(2003, m, 10, 0, 0, 0);
    EXPECT_EQ(short_names[m - 1], FormatDatePattern("mmm", t));
    EXPECT_EQ(T(long_names[m - 1]), FormatDatePattern("mmmm", t));
  }
  EXPECT_EQ("Março", FormatDatePattern("mmmm", EncodeDateTime(2003, 3, 1, 0, 0, 0)));
}

TEST_F(DatePatternTest, DayNames) {
  const char* short_names[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"};
  const char* long_names[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
  // 6 December 2026 is a Sunday.
  for (int d = 0; d < 7; ++d) {
    // d + 1 is the expected DayOfWeek: 6 December is 1, 12 December 7.
    const double t = EncodeDateTime(2026, 12, 6 + d, 12, 0, 0);
    EXPECT_EQ(d + 1, DayOfWeek(t));
    EXPECT_EQ(T(short_names[d]), FormatDatePattern("ddd", t));
    EXPECT_EQ(T(long_names[d]), FormatDatePattern("dddd", t));
  }
}

// The names are taken from the catalogue installed before them, the short name being the first
// three characters of the translated long one; a name the catalogue lacks stays Portuguese.
TEST_F(DatePatternTest, NamesInTheLanguageOfTheCatalogue) {
  {
    // Only two entries: when_ + 1 is Tuesday 8 December, so its weekday stays "Ter" while the
    // month becomes "Dec".
    const test::TTestCatalogue english(
        {{"DateRoutines", "Dezembro", "December"}, {"DateRoutines", "Segunda", "Monday"}});
    // The names are copied when installed, so they must be installed again for this catalogue to
    // show.
    InstallPortugueseNames();
    const struct {
      const char* pattern;
      double value;
      const char* text;
    } cases[] = {
        {"ddd, dd/mmm/yyyy, hh:mm:ss", when_, "Mon, 07/Dec/2026, 14:05:09"},
        {"dddd, d mmmm", when_, "Monday, 7 December"},
        {"ddd, dd/mmm", when_ + 1, "Ter, 08/Dec"},
        {"mmmm", EncodeDateTime(2026, 11, 7, 0, 0, 0), "Novembro"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDatePattern(c.pattern, c.value), c.text) << c.text;
  }
  InstallPortugueseNames();  // no catalogue now: the Portuguese names again
  EXPECT_EQ(FormatDatePattern("ddd, dd/mmm/yyyy", when_), "Seg, 07/Dez/2026");
}

// Day 0 is 30/12/1899, so 01/01/1900 is 2 and 01/01/1970 is 25569; hours are fractions, 18:00
// being .75; the last two are the ends that SplitValue clamps to.
TEST(DateTime, KnownValues) {
  EXPECT_DOUBLE_EQ(0, EncodeDateTime(1899, 12, 30, 0, 0, 0));
  EXPECT_DOUBLE_EQ(2, EncodeDateTime(1900, 1, 1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(37622.5, EncodeDateTime(2003, 1, 1, 12, 0, 0));
  EXPECT_DOUBLE_EQ(37629.75, EncodeDateTime(2003, 1, 8, 18, 0, 0));
  EXPECT_DOUBLE_EQ(25569, EncodeDateTime(1970, 1, 1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(2958465, EncodeDateTime(9999, 12, 31, 0, 0, 0));
  EXPECT_DOUBLE_EQ(-693593, EncodeDateTime(1, 1, 1, 0, 0, 0));
}

// Both ends of the range, the leap days of 1600 and 2000, the DOS years 1980 and 2107, and a last
// second, where one lost millisecond would decode as 58.
TEST(DateTime, RoundTripOverTheWholeRange) {
  struct TMoment {
    int y, mo, d, h, mi, s;
  };
  const TMoment moments[] = {{1899, 12, 30, 0, 0, 0},    {1900, 2, 28, 23, 59, 59},
                             {1900, 3, 1, 0, 0, 1},      {1980, 1, 1, 0, 0, 0},
                             {2000, 2, 29, 12, 30, 30},  {2026, 12, 7, 14, 5, 9},
                             {2107, 12, 31, 23, 59, 58}, {9999, 12, 31, 23, 59, 59},
                             {1, 1, 1, 0, 0, 0},         {1600, 2, 29, 6, 0, 0}};
  for (const auto& m : moments) {
    int y, mo, d, h, mi, s;
    DecodeDateTime(EncodeDateTime(m.y, m.mo, m.d, m.h, m.mi, m.s), y, mo, d, h, mi, s);
    EXPECT_EQ(m.y, y);
    EXPECT_EQ(m.mo, mo);
    EXPECT_EQ(m.d, d);
    EXPECT_EQ(m.h, h);
    EXPECT_EQ(m.mi, mi);
    EXPECT_EQ(m.s, s) << m.y << "-" << m.mo << "-" << m.d;
  }
}

TEST(DateTime, EveryDayOfSomeYearsFollowsTheLast) {
  // Consecutive day numbers decode to consecutive calendar days.
  int py, pm, pd, h, mi, s;
  // Starts on 31/12/1979 so the first day checked has one before it; h, mi and s are filled but
  // not compared.
  DecodeDateTime(EncodeDateTime(1979, 12, 31, 0, 0, 0), py, pm, pd, h, mi, s);
  const int first = static_cast<int>(EncodeDateTime(1980, 1, 1, 0, 0, 0));
  // 130 years of days from 1980 reach past 2100, a century year without a leap day.
  for (int day = first; day < first + 366 * 130; ++day) {
    int y, m, d;
    DecodeDateTime(day, y, m, d, h, mi, s);
    const bool next_day = y == py && m == pm && d == pd + 1;
    const bool next_month = y == py && m == pm + 1 && d == 1;
    // A month may change after any day, but the year only after 31 December.
    const bool next_year = y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31;
    ASSERT_TRUE(next_day || next_month || next_year) << y << "-" << m << "-" << d;
    py = y, pm = m, pd = d;
  }
}

// A day February lacks in 2026, month 13, day 0, hour 24 and minute 60 all throw; 2024 is a leap
// year, so its 29 February is accepted.
TEST(DateTime, ImpossibleDatesAreRefused) {
  EXPECT_THROW(EncodeDateTime(2026, 2, 29, 0, 0, 0), TConvertError);
  EXPECT_THROW(EncodeDateTime(2026, 13, 1, 0, 0, 0), TConvertError);
  EXPECT_THROW(EncodeDateTime(2026, 1, 0, 0, 0, 0), TConvertError);
  EXPECT_THROW(EncodeDateTime(2026, 1, 1, 24, 0, 0), TConvertError);
  EXPECT_THROW(EncodeDateTime(2026, 1, 1, 0, 60, 0), TConvertError);
  EXPECT_NO_THROW(EncodeDateTime(2024, 2, 29, 0, 0, 0));
}

// Huge values clamp to the first or last day and NaN reads as 0.
TEST(DateTime, ValuesOutsideTheRangeDoNotBreakFormatting) {
  EXPECT_EQ("31/12/9999", FormatDatePattern("dd/mm/yyyy", 1e300));
  EXPECT_EQ("01/01/0001", FormatDatePattern("dd/mm/yyyy", -1e300));
  EXPECT_EQ("30/12/1899", FormatDatePattern("dd/mm/yyyy", std::nan("")));
}

TEST(DateTime, TimeOfDayRoundsToTheNearestMillisecond) {
  // A value a hair below midnight is the next day's midnight, not 23:59:59.
  const double almost = EncodeDateTime(2003, 1, 2, 0, 0, 0) - 1e-10;
  EXPECT_EQ("02/01/2003 00:00:00", FormatDatePattern("dd/mm/yyyy hh:nn:ss", almost));
}

// Year minus 1980 in the top seven bits, then month, day, hour and minute, and the seconds halved
// in the low five: 9 s packs as 4 and returns as 8.
TEST(DosTime, PacksLocalFields) {
  // 07/12/2026 14:05:08: year 46, month 12, day 7; 14 h, 5 min, 4 two-second steps.
  const int32_t packed =
      static_cast<int32_t>((46u << 25) | (12u << 21) | (7u << 16) | (14u << 11) | (5u << 5) | 4u);
  EXPECT_EQ(packed, DateTimeToDosTime(EncodeDateTime(2026, 12, 7, 14, 5, 9)));
  EXPECT_DOUBLE_EQ(EncodeDateTime(2026, 12, 7, 14, 5, 8), DosTimeToDateTime(packed));
}

// Before 1980 a value comes back as 01/01/1980, after 2107 as the last moment DOS times hold,
// 31/12/2107 23:59:58.
TEST(DosTime, ClampsToItsYears) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1980, 1, 1, 0, 0, 0),
                   DosTimeToDateTime(DateTimeToDosTime(EncodeDateTime(1975, 6, 1, 0, 0, 0))));
  EXPECT_DOUBLE_EQ(EncodeDateTime(2107, 12, 31, 23, 59, 58),
                   DosTimeToDateTime(DateTimeToDosTime(EncodeDateTime(2200, 6, 1, 0, 0, 0))));
  // The last year is reached without turning negative into a wrong date.
  EXPECT_DOUBLE_EQ(EncodeDateTime(2107, 3, 4, 5, 6, 8),
                   DosTimeToDateTime(DateTimeToDosTime(EncodeDateTime(2107, 3, 4, 5, 6, 8))));
}

// 0, whose month and day are zero, gives 01/01/1980; -1, every bit set, gives the last DOS moment.
TEST(DosTime, FieldsOutOfRangeStillGiveADate) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1980, 1, 1, 0, 0, 0), DosTimeToDateTime(0));
  EXPECT_DOUBLE_EQ(EncodeDateTime(2107, 12, 31, 23, 59, 58), DosTimeToDateTime(-1));
  // 31 February 2001, 25:61:62.
  const int32_t odd =
      static_cast<int32_t>((21u << 25) | (2u << 21) | (31u << 16) | (25u << 11) | (61u << 5) | 31u);
  // Day 31 is cut to February's 28 in 2001, and the time to 23:59:58.
  EXPECT_DOUBLE_EQ(EncodeDateTime(2001, 2, 28, 23, 59, 58), DosTimeToDateTime(odd));
}

}  // namespace
}  // namespace salvor
