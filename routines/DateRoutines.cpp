// Date-time values, DOS times, the Portuguese name tables and the date pattern writer.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/Cp1252.h"
#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kDay0 = 693593;  // days from 01/01/0001 to 30/12/1899 (day 0)
// Date-time values are kept within the years 1 .. 9999.
constexpr double kFirstValue = -693593.0;
// This is 31/12/9999 at its last millisecond; SplitValue clamps every value to this range, so huge
// or infinite values format as the first or last day.
constexpr double kLastValue = 2958465.0 + 86399999.0 / 86400000.0;

struct TNames {
  std::array<std::string, 12> short_months, long_months;
  std::array<std::string, 7> short_days, long_days;
};

// One static table, made on first use and shared by all callers, so InstallPortugueseNames changes
// what every later FormatDatePattern writes.
TNames& Names() {
  static TNames names = {
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
      {"January", "February", "March", "April", "May", "June", "July", "August", "September",
       "October", "November", "December"},
      {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
      {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
  return names;
}

// Days since 01/01/0001 (day 0) of a Gregorian date.
int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so February and its leap day end a year: January and February go
  // with the year before.
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: for December the index is 9 and (153 * 9 + 2) / 5 = 275, the days
  // from 1 March.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The March-based count gives 719468 for 01/01/1970, so 01/01/1970 comes out as 719162 and
  // 01/01/0001 as 0.
  return era * 146097 + doe - 719468 + 719162;  // 719162: 01/01/1970 counted from 01/01/0001
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp 0 is March and 11 is February; January and February then move into the next calendar year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Whole days and milliseconds of the day of a value (brought into the years 1 .. 9999).
void SplitValue(double value, int64_t& days, int64_t& ms) {
  if (std::isnan(value)) value = 0;
  value = std::clamp(value, kFirstValue, kLastValue);
  // floor, not truncation: -0.25 is day -1 with 0.75 of a day left, 18:00.
  const double whole = std::floor(value);
  days = static_cast<int64_t>(whole);
  ms = std::llround((value - whole) * kMsPerDay);
  // Rounding can reach a whole day, as with a value 1e-10 below midnight; that becomes 00:00 of
  // the next day.
  if (ms >= kMsPerDay) {
    ++days;
    ms -= kMsPerDay;
  }
}

std::string Number(int value, int digits) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

}  // namespace

// Reads the installed catalogue only when called, copying the names into the shared table, so it
// must run again after the catalogue changes.
void InstallPortugueseNames() {
  static const char* const kMonths[12] = {
      TrNoop("DateRoutines", "Janeiro"),  TrNoop("DateRoutines", "Fevereiro"),
      TrNoop("DateRoutines", "Março"),    TrNoop("DateRoutines", "Abril"),
      TrNoop("DateRoutines", "Maio"),     TrNoop("DateRoutines", "Junho"),
      TrNoop("DateRoutines", "Julho"),    TrNoop("DateRoutines", "Agosto"),
      TrNoop("DateRoutines", "Setembro"), TrNoop("DateRoutines", "Outubro"),
      TrNoop("DateRoutines", "Novembro"), TrNoop("DateRoutines", "Dezembro")};
  static const char* const kDays[7] = {
      TrNoop("DateRoutines", "Domingo"), TrNoop("DateRoutines", "Segunda"),
      TrNoop("DateRoutines", "Terça"),   TrNoop("DateRoutines", "Quarta"),
      TrNoop("DateRoutines", "Quinta"),  TrNoop("DateRoutines", "Sexta"),
      TrNoop("DateRoutines", "Sábado")};
  TNames& names = Names();
  // In the language of the installed catalogue (Portuguese when there is none). A short name is
  // the first three characters of the long one.
  for (size_t i = 0; i < 12; ++i) {
    names.long_months[i] = Tr("DateRoutines", kMonths[i]);
    // Counted in characters, so "Sábado" gives "Sáb" with its accented letter whole.
    names.short_months[i] = FirstCharacters(names.long_months[i], 3);
  }
  for (size_t i = 0; i < 7; ++i) {
    names.long_days[i] = Tr("DateRoutines", kDays[i]);
    names.short_days[i] = FirstCharacters(names.long_days[i], 3);
  }
}

// Throws TConvertError for any field out of range, including 29 February of a common year; there
// is no millisecond argument.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    throw TConvertError("Invalid argument to date encode");
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    throw TConvertError("Invalid argument to time encode");
  }
  const double days = static_cast<double>(DaysFromCivil(year, month, day) - kDay0);
  return days + (hour * 3600 + minute * 60 + second) * 1000.0 / kMsPerDay;
}

// Never throws, since SplitValue clamps first; seconds are the milliseconds divided down, so any
// part below a second is dropped.
void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second) {
  int64_t days, ms;
  SplitValue(value, days, ms);
  CivilFromDays(days + kDay0, year, month, day);
  const int64_t seconds = ms / 1000;
  hour = static_cast<int>(seconds / 3600);
  minute = static_cast<int>(seconds / 60 % 60);
  second = static_cast<int>(seconds % 60);
}

// 1 is Sunday, 7 Saturday: day 0 gives (0 + 6) % 7 + 1 = 7. The added 7 keeps negative days in
// range.
int DayOfWeek(double value) {
  int64_t days, ms;
  SplitValue(value, days, ms);
  // Day 0 was a Saturday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

double DosTimeToDateTime(int32_t dos_time) {
  const TDosFields f = UnpackDosTime(dos_time);
  return EncodeDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

int32_t DateTimeToDosTime(double value) {
  TDosFields f;
  DecodeDateTime(value, f.year, f.month, f.day, f.hour, f.minute, f.second);
  return PackDosTime(f);
}

// Reads runs of d, m, y, h, n or s in either case and copies other characters; an overlong run is
// cut and the rest starts a new one, so "ddddd" writes the long weekday, then the day.
std::string FormatDatePattern(const std::string& pattern, double value) {
  int year, month, day, hour, minute, second;
  DecodeDateTime(value, year, month, day, hour, minute, second);
  const int weekday = DayOfWeek(value);
  const TNames& names = Names();
  std::string out;
  char last_letter = 0;  // the last pattern letter written, for "m" after "h"
  size_t i = 0;
  while (i < pattern.size()) {
    const char letter = static_cast<char>(LowerChar(static_cast<unsigned char>(pattern[i])));
    if (std::string_view("dmyhns").find(letter) == std::string_view::npos) {
      out += pattern[i++];
      continue;
    }
    size_t count = 1;
    while (i + count < pattern.size() &&
           LowerChar(static_cast<unsigned char>(pattern[i + count])) == letter) {
      ++count;
    }
    // d, m and y go to four letters for names or the full year; h, n and s stop at two.
    const size_t max_count = (letter == 'd' || letter == 'm' || letter == 'y') ? 4 : 2;
    count = std::min(count, max_count);
    i += count;
    switch (letter) {
      case 'd':
        if (count <= 2)
          out += Number(day, static_cast<int>(count));
        else
          out += count == 3 ? names.short_days[weekday - 1] : names.long_days[weekday - 1];
        break;
      case 'm':
        // m or mm straight after an hour run is minutes; mmm and mmmm are month names even after
        // h.
        if (count <= 2 && last_letter == 'h')
          out += Number(minute, static_cast<int>(count));
        else if (count <= 2)
          out += Number(month, static_cast<int>(count));
        else
          out += count == 3 ? names.short_months[month - 1] : names.long_months[month - 1];
        break;
      case 'y':
        // yyy counts as yyyy; y and yy both give two digits, 2026 giving "26".
        out += count <= 2 ? Number(year % 100, 2) : Number(year, 4);
        break;
      case 'h':
        out += Number(hour, static_cast<int>(count));
        break;
      case 'n':
        out += Number(minute, static_cast<int>(count));
        break;
      case 's':
        out += Number(second, static_cast<int>(count));
        break;
    }
    // Updated after every run, so in "hh, dd/mm" the d run between makes mm a month again.
    last_letter = letter;
  }
  return out;
}

}  // namespace salvor
