// Packed DOS date-time: date in the high 16 bits (year - 1980 in 7 bits, month in 4, day in 5),
// time in the low 16 bits (hour in 5 bits, minute in 6, second / 2 in 5), local time.
#pragma once

#include <cstdint>

namespace salvor {

struct TDosFields {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The fields of a packed value, each brought into its valid range (month 0 becomes 1, day 31 of
// April the 30th, second 62 becomes 58, ...), so every packed value gives a real moment.
TDosFields UnpackDosTime(int32_t dos_time);
// Packs the fields; a moment before 1980-01-01 gives 1980-01-01 00:00:00, one after 2107 gives
// 2107-12-31 23:59:58. Seconds are rounded down to an even number.
int32_t PackDosTime(const TDosFields& fields);

// Packed local time of a POSIX time.
int32_t DosTimeFromUnix(int64_t seconds);
// POSIX time of a packed local time.
int64_t UnixFromDosTime(int32_t dos_time);

// Days in a month of the Gregorian calendar.
int DaysInMonth(int year, int month);

}  // namespace salvor
