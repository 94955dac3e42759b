/*
 * Implements the schedule model: range checks, parsing of a clock time and a day name, the
 * translated text for the user, and the next time a schedule fires. Day names are matched against
 * a fixed table after Folded lowers the case and strips the accents. Texts for the user go through
 * Tr and Fill under the "TSchedule" context, so a catalogue can replace each sentence whole.
 * NextRun works with the C library's local time and mktime's normalisation, so its results follow
 * the time zone in effect.
 */
#include "schedule/TSchedule.h"

#include <cstdio>

#include "platform/Cp1252.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// One spelling of a day, numbered 1 Monday .. 7 Sunday; several entries share a day.
struct TDayName {
  int day;
  const char* name;
};

// Lower-case ASCII names; accents are removed from the text before the comparison.
constexpr TDayName kDayNames[] = {
    {1, "seg"},     {1, "segunda"}, {1, "segunda-feira"}, {1, "mon"},      {1, "monday"},
    {2, "ter"},     {2, "terca"},   {2, "terca-feira"},   {2, "tue"},      {2, "tuesday"},
    {3, "qua"},     {3, "quarta"},  {3, "quarta-feira"},  {3, "wed"},      {3, "wednesday"},
    {4, "qui"},     {4, "quinta"},  {4, "quinta-feira"},  {4, "thu"},      {4, "thursday"},
    {5, "sex"},     {5, "sexta"},   {5, "sexta-feira"},   {5, "fri"},      {5, "friday"},
    {6, "sab"},     {6, "sabado"},  {6, "sat"},           {6, "saturday"}, {7, "dom"},
    {7, "domingo"}, {7, "sun"},     {7, "sunday"},
};

// Lower case, with the accented letters that day names use reduced to their base letter.
std::string Folded(std::string_view utf8) {
  // Returns "" when any byte is neither ASCII nor a handled two-byte letter; "" matches no name,
  // so ParseWeekDay then gives 0.
  std::string text;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      text += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      continue;
    }
    // Two-byte sequences of the Latin-1 letters: á à â ã -> a, ç -> c, é ê -> e, ...
    if (c == 0xC3 && i + 1 < utf8.size()) {
      // Setting 0x20 makes an upper-case letter's second byte equal to its lower-case one, so
      // "SÁB" folds to "sab" just as "sáb" does.
      const unsigned char d = static_cast<unsigned char>(utf8[++i]) | 0x20;
      if (d >= 0xA0 && d <= 0xA5)
        text += 'a';
      else if (d == 0xA7)
        text += 'c';
      else if (d >= 0xA8 && d <= 0xAB)
        text += 'e';
      else if (d >= 0xAC && d <= 0xAF)
        text += 'i';
      else if (d >= 0xB2 && d <= 0xB6)
        text += 'o';
      else if (d >= 0xB9 && d <= 0xBC)
        text += 'u';
      else
        return "";
      continue;
    }
    // Any other non-ASCII byte rejects the whole text, and so does a 0xC3 at the very end, since
    // it fails the length check above.
    return "";
  }
  return text;
}

std::string TwoDigits(int value) {
  char text[8];
  // Pads with a zero: 5 gives "05" and 22 gives "22".
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

bool TSchedule::Valid() const {
  // Never ignores its other fields, so any values are valid for it; Daily checks only the time.
  if (Kind == TScheduleKind::Never) return true;
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59) return false;
  if (Kind == TScheduleKind::Weekly) return WeekDay >= 1 && WeekDay <= 7;
  if (Kind == TScheduleKind::Monthly) return MonthDay >= 1 && MonthDay <= kLastMonthDay;
  return true;
}

bool ParseClock(std::string_view text, int& hour, int& minute) {
  // The colon must be at index 1 or 2, with exactly two characters after it: "2:30" passes, while
  // "12:5" and "012:30" fail here before any digit is read.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3) {
    return false;
  }
  int values[2] = {0, 0};
  const std::string_view parts[2] = {text.substr(0, colon), text.substr(colon + 1)};
  for (int p = 0; p < 2; ++p) {
    for (char c : parts[p]) {
      // Only digits count, so a sign, as in "-1:30", is refused; the hour is never empty because
      // the colon is never at index 0.
      if (c < '0' || c > '9') return false;
      values[p] = values[p] * 10 + (c - '0');
    }
  }
  // The range is checked only after both parts are read, so "24:00" and "12:60" fail; on failure
  // the outputs are left untouched.
  if (values[0] > 23 || values[1] > 59) return false;
  hour = values[0];
  minute = values[1];
  return true;
}

int ParseWeekDay(std::string_view utf8_text) {
  const std::string folded = Folded(utf8_text);
  for (const auto& entry : kDayNames) {
    // Only an exact match after folding counts: "segx" and "se" find no entry.
    if (folded == entry.name) return entry.day;
  }
  return 0;
}

std::string WeekDayAbbreviation(int week_day) {
  // TrNoop only marks the names for the catalogue; Tr translates them at each call, and a name
  // missing from the catalogue stays in Portuguese.
  static const char* const kNames[] = {TrNoop("TSchedule", "seg"), TrNoop("TSchedule", "ter"),
                                       TrNoop("TSchedule", "qua"), TrNoop("TSchedule", "qui"),
                                       TrNoop("TSchedule", "sex"), TrNoop("TSchedule", "sáb"),
                                       TrNoop("TSchedule", "dom")};
  // A day outside 1..7 yields "?" instead of indexing past the array.
  if (week_day < 1 || week_day > 7) return "?";
  return Tr("TSchedule", kNames[week_day - 1]);
}

std::string ScheduleText(const TSchedule& schedule) {
  const std::string at = TwoDigits(schedule.Hour) + ":" + TwoDigits(schedule.Minute);
  switch (schedule.Kind) {
    case TScheduleKind::Never:
      return Tr("TSchedule", "nunca");
    case TScheduleKind::Daily:
      return Fill(Tr("TSchedule", "diariamente às %1"), at);
    case TScheduleKind::Weekly:
      return Fill(Tr("TSchedule", "semanalmente, %1 às %2"), WeekDayAbbreviation(schedule.WeekDay),
                  at);
    case TScheduleKind::Monthly:
      return Fill(Tr("TSchedule", "mensalmente, dia %1 às %2"), schedule.MonthDay, at);
  }
  // Reached only for a value outside the enum's four.
  return "";
}

std::time_t NextRun(const TSchedule& schedule, std::time_t after) {
  // An invalid schedule has no next run and gives 0, the same as Never.
  if (schedule.Kind == TScheduleKind::Never || !schedule.Valid()) return 0;
  std::tm now{};
  localtime_r(&after, &now);
  // Try each calendar day from today on; the first candidate later than `after` wins. A month
  // and a week are both covered well within 62 days.
  for (int offset = 0; offset < 62; ++offset) {
    std::tm day{};
    day.tm_year = now.tm_year;
    day.tm_mon = now.tm_mon;
    day.tm_mday = now.tm_mday + offset;
    day.tm_hour = 12;  // a normalised date away from any change of clocks
    day.tm_isdst = -1;
    // mktime normalises day numbers past the month's end: 8 December plus 30 days becomes 7
    // January.
    if (std::mktime(&day) == -1) return 0;
    if (schedule.Kind == TScheduleKind::Weekly) {
      // tm_wday counts Sunday as 0, while the model counts it as 7.
      const int week_day = day.tm_wday == 0 ? 7 : day.tm_wday;
      if (week_day != schedule.WeekDay) continue;
    }
    if (schedule.Kind == TScheduleKind::Monthly && day.tm_mday != schedule.MonthDay) continue;
    std::tm at = day;
    at.tm_hour = schedule.Hour;
    at.tm_min = schedule.Minute;
    at.tm_sec = 0;
    at.tm_isdst = -1;
    const std::time_t when = std::mktime(&at);
    // A matching day whose time has already passed, such as today at 08:00 when `after` is 09:07,
    // is skipped, and the search goes on a week or a month later.
    if (when > after) return when;
  }
  return 0;
}

}  // namespace salvor
