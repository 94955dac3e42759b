// Real-number texts in the user's locale, and the local time. The C library's global locale is
// never consulted for numbers: the conversions use to_chars/from_chars and the separator read
// from the user's locale settings.
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// to_chars is asked for kDigits - 1 digits after the point, and with the one before it that makes
// 15 significant digits.
constexpr int kDigits = 15;

}  // namespace

char DecimalSeparator() {
  char separator = '.';
  // An empty name takes the user's settings from the environment without touching the global
  // locale; a locale that is not installed gives null, and '.' stays.
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user) {
    const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
    // Only a one-character "," switches the separator; any other radix text keeps ".".
    if (radix && radix[0] == ',' && radix[1] == '\0') separator = ',';
    ::freelocale(user);
  }
  return separator;
}

std::string FloatToText(double value) { return FloatToTextWith(value, DecimalSeparator()); }

std::string FloatToTextWith(double value, char separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Zero, including negative zero, is returned as "0" before to_chars, so no sign or exponent
  // shows.
  if (value == 0) return "0";
  // 15 significant digits: d.dddddddddddddde±x.
  char buffer[64];
  // to_chars rounds to 15 digits here, so 999999999999999.9 gives "1.00000000000000e+15" and moves
  // into the exponent branch.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, kDigits - 1);
  const std::string text(buffer, result.ptr);
  const size_t e_pos = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  // Keeps only the mantissa's digits, then drops trailing zeros: "1.00000000000000" leaves "1".
  for (size_t i = negative ? 1 : 0; i < e_pos; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(text.c_str() + e_pos + 1);

  std::string out = negative ? "-" : "";
  // The form is scientific when the exponent reaches 15 or falls below -5: 0.000001 (exponent -6)
  // gives "1E-6", while 0.00001 stays "0,00001".
  if (exponent >= kDigits || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) out += separator + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent >= 0) {
    // For 37622.5 the exponent is 4, so five whole digits of "376225" give "37622,5"; when there
    // are no more digits than whole places, zeros pad the number and no separator is written.
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + separator + digits.substr(whole);
    }
  } else {
    // Exponent -3 with digits "25" gives "0," + "00" + "25" = "0,0025".
    out += std::string("0") + separator + std::string(static_cast<size_t>(-exponent - 1), '0') +
           digits;
  }
  return out;
}

bool TextToFloat(const std::string& text, double& value) {
  std::string t = TrimChar(3, text, ' ');
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty() || t[0] == '+') return false;
  for (char& c : t) {
    // Either separator becomes the point, so "1,2,3" turns into "1.2.3" and its parse stops early.
    if (c == ',') c = '.';
    // from_chars would also take "inf" and "nan": only digits, sign, point and exponent count.
    const bool allowed =
        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return false;
  }
  double parsed;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), parsed);
  // A parse that stops short ("1e") or overflows ("1e999") is refused and leaves value untouched.
  if (result.ec != std::errc() || result.ptr != t.data() + t.size()) return false;
  value = parsed;
  return true;
}

double Now() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local {};
  ::localtime_r(&ts.tv_sec, &local);
  // A leap second's 60 is capped at 59, and the milliseconds join as a fraction of a day (500 ms
  // is 500 / 86400000 days).
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, std::min(local.tm_sec, 59)) +
         (ts.tv_nsec / 1000000) / 86400000.0;
}

}  // namespace salvor
