// Packing and unpacking of DOS date-times.
#include "platform/DosTime.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace salvor {

// Gregorian leap rule: for example 2000 is a leap year and 2100 is not. A month outside 1..12 is
// clamped first, so the table index stays in range.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return (month == 2 && leap) ? 29 : kDays[std::clamp(month, 1, 12) - 1];
}

// Field layout from the top bit down: year-1980 in 7 bits, then month in 4, day in 5, hour in 5,
// minute in 6, and seconds/2 in 5. Fields out of range are clamped, not rejected. For example, a
// day of 31 in February 2003 becomes 28, and a seconds field of 31 (62 s) becomes 58.
TDosFields UnpackDosTime(int32_t dos_time) {
  const uint32_t v = static_cast<uint32_t>(dos_time);
  TDosFields f;
  f.year = 1980 + static_cast<int>(v >> 25);
  f.month = std::clamp(static_cast<int>((v >> 21) & 0x0F), 1, 12);
  f.day = std::clamp(static_cast<int>((v >> 16) & 0x1F), 1, DaysInMonth(f.year, f.month));
  f.hour = std::min(static_cast<int>((v >> 11) & 0x1F), 23);
  f.minute = std::min(static_cast<int>((v >> 5) & 0x3F), 59);
  f.second = std::min(static_cast<int>(v & 0x1F) * 2, 58);
  return f;
}

int32_t PackDosTime(const TDosFields& f) {
  TDosFields c = f;
  // A year before 1980 is replaced by the default fields, and a year after 2107 by the last time a
  // DOS value can hold.
  if (c.year < 1980) c = TDosFields{};
  if (c.year > 2107) c = TDosFields{2107, 12, 31, 23, 59, 58};
  const uint32_t v = (static_cast<uint32_t>(c.year - 1980) << 25) |
                     (static_cast<uint32_t>(c.month) << 21) | (static_cast<uint32_t>(c.day) << 16) |
                     (static_cast<uint32_t>(c.hour) << 11) |
                     (static_cast<uint32_t>(c.minute) << 5) | static_cast<uint32_t>(c.second / 2);
  return static_cast<int32_t>(v);
}

int32_t DosTimeFromUnix(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  // If localtime_r fails, a negative time packs as the lower end. Any other time packs as year
  // 3000, which PackDosTime clamps to 2107-12-31 23:59:58.
  if (!localtime_r(&t, &tm)) return PackDosTime(seconds < 0 ? TDosFields{} : TDosFields{3000});
  // A leap second (tm_sec 60) is cut to 59, which packs as 58 because seconds are stored halved.
  return PackDosTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                      std::min(tm.tm_sec, 59)});
}

int64_t UnixFromDosTime(int32_t dos_time) {
  // Files of one backup often share their times, and each mktime looks at the time zone file
  // again: the last answer is kept, for as long as the time zone setting stays the same.
  thread_local int32_t last_dos_time = 0;
  // The cache is thread_local, so each thread keeps its own last answer and no locking is needed.
  thread_local int64_t last_seconds = 0;
  thread_local bool known = false;
  thread_local std::string last_zone;
  const char* zone = std::getenv("TZ");
  const std::string_view zone_now = zone ? zone : "\n";  // "\n" stands for an unset TZ
  if (known && dos_time == last_dos_time && zone_now == last_zone) return last_seconds;
  const TDosFields f = UnpackDosTime(dos_time);
  struct tm tm {};
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  // -1 lets mktime decide from the zone whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  last_seconds = static_cast<int64_t>(mktime(&tm));
  last_dos_time = dos_time;
  last_zone = zone_now;
  known = true;
  return last_seconds;
}

}  // namespace salvor
