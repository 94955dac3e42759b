// Dated names of earlier backups.
#include "history/HistoryNames.h"

#include <cstdio>

namespace salvor {

namespace {

bool Digits(const std::string& text, size_t from, size_t count, int& value) {
  // The bounds check comes first, so a short text fails without being read out of range.
  if (from + count > text.size()) return false;
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    // A non-digit fails at once; value may then hold a partial number, which callers ignore on
    // false.
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Month must be 1 to 12. DatedBaseTime checks this before calling, because the || stops early.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::string DatedBase(const std::string& label, const TCivilTime& t) {
  char text[32];
  // "year % 10000" keeps the year to four digits, so the suffix is always 16 characters.
  std::snprintf(text, sizeof text, "-%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month, t.day,
                t.hour, t.minute, t.second);
  return label + text;
}

std::optional<TCivilTime> DatedBaseTime(const std::string& base, const std::string& label) {
  // "-YYYYMMDD-HHMMSS": 16 characters after the label.
  if (label.empty() || base.size() != label.size() + 16 || base.compare(0, label.size(), label) != 0) {
    return std::nullopt;
  }
  const size_t at = label.size();
  // The dashes sit at offsets 0 and 9 of the suffix: "-20260101-120000".
  if (base[at] != '-' || base[at + 9] != '-') return std::nullopt;
  TCivilTime t;
  if (!Digits(base, at + 1, 4, t.year) || !Digits(base, at + 5, 2, t.month) ||
      !Digits(base, at + 7, 2, t.day) || !Digits(base, at + 10, 2, t.hour) ||
      !Digits(base, at + 12, 2, t.minute) || !Digits(base, at + 14, 2, t.second)) {
    return std::nullopt;
  }
  // The second may be 60, which admits a leap second; February 29 passes only in a leap year.
  if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 60) {
    return std::nullopt;
  }
  return t;
}

bool IsDatedSetName(const std::string& file_name, const std::string& label) {
  if (!DatedBaseTime(BaseOf(file_name), label)) return false;
  const std::string extension = ExtensionOf(file_name);
  if (extension == "ZPV" || extension == "ZPC" || extension == "ZPR" || extension == "ZPM") {
    return true;
  }
  int number = 0;
  // Only numbered volumes 002 to 999 count, since the first volume is ".ZPV"; ".001" and ".000"
  // are rejected.
  return extension.size() == 3 && Digits(extension, 0, 3, number) && number >= 2;
}

std::string BaseOf(const std::string& file_name) {
  // The last dot is used, so "A.B.ZPV" gives "A.B". A name without a dot is all base, with an
  // empty extension.
  const size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? file_name : file_name.substr(0, dot);
}

std::string ExtensionOf(const std::string& file_name) {
  const size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? std::string() : file_name.substr(dot + 1);
}

}  // namespace salvor
