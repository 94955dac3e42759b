// Text, number and flag routines.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/Errors.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Widths are clamped to 0..255 before padding, so a negative width gives an empty or unpadded text
// and anything above 255 acts as 255.
constexpr int kMaxWidth = 255;  // widths and positions are byte values

}  // namespace

// Mode 1 trims leading ch, 2 trailing, 3 both ends and 4 removes ch everywhere; any other mode
// returns the text unchanged.
std::string TrimChar(int mode, const std::string& text, char ch) {
  if (mode < 1 || mode > 4) return text;
  if (mode == 4) {
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), ch), out.end());
    return out;
  }
  // The half-open range [first, last) shrinks from each end; when every character is ch, the first
  // loop reaches last, the second stops at first, and the result is empty.
  size_t first = 0, last = text.size();
  if (mode == 1 || mode == 3) {
    while (first < last && text[first] == ch) ++first;
  }
  if (mode == 2 || mode == 3) {
    while (last > first && text[last - 1] == ch) --last;
  }
  return text.substr(first, last - first);
}

std::string PadText(int mode, const std::string& text, int width) {
  return PadTextWith(mode, text, width, ' ');
}

std::string PadTextWith(int mode, const std::string& text, int width, char fill) {
  const size_t w = static_cast<size_t>(std::clamp(width, 0, kMaxWidth));
  // k is the number of fill characters; it is 0 when the text is already as wide as w or wider.
  const size_t k = w > text.size() ? w - text.size() : 0;
  switch (mode) {
    case 1:
      // Mode 1 keeps the left part of a text that is too long and mode 2 the right part; modes 3
      // and 4 never cut, and an odd k puts the extra fill on the right ("a", width 4: one left,
      // two right).
      return text.size() > w ? text.substr(0, w) : text + std::string(k, fill);
    case 2:
      return text.size() > w ? text.substr(text.size() - w) : std::string(k, fill) + text;
    case 3:
    case 4:
      return std::string(k / 2, fill) + text + std::string(k - k / 2, fill);
    default:
      return text;
  }
}

int32_t TextToInt(const std::string& text) {
  const std::string t = TrimChar(3, text, ' ');
  if (t.empty()) return 0;
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  // from_chars does not accept '+', so it is skipped here, but not before '-', so that "+-1" still
  // fails; trailing characters or an out-of-range value throw.
  if (*begin == '+' && t.size() > 1 && t[1] != '-') ++begin;
  int32_t value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end) throw TConvertError::Integer(t);
  return value;
}

std::string IntToText(int64_t value) { return std::to_string(value); }

std::string IntToRawText(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  std::string text(4, '\0');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return text;
}

int32_t RawTextToInt(const std::string& text) {
  if (text.size() < 4) throw TConvertError::Integer(text);
  uint32_t v = 0;
  // Reading bytes 3 down to 0 makes the first character the least significant, matching
  // IntToRawText; characters past the fourth are ignored.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(text[i]);
  return static_cast<int32_t>(v);
}

bool HasFlags(int32_t value, int32_t mask) { return (value & mask) == mask; }

int LastPos(const std::string& text, const std::string& sub, int start) {
  const int length = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
  // start and the result are 1-based; a start of 0, below 0 or past the end searches from the end,
  // and 0 means not found.
  if (start <= 0 || start > length) start = length;
  for (int p = start; p >= 1; --p) {
    if (text.compare(static_cast<size_t>(p - 1), sub.size(), sub) == 0) return p;
  }
  return 0;
}

std::string FormatValue(const std::string& value, int code) {
  if (code != 10002) return value;
  // Commas and percent signs go everywhere, '$' becomes the decimal point, blanks are trimmed and
  // a '+' not followed by '-' is dropped.
  std::string t = TrimChar(4, TrimChar(4, value, ','), '%');
  std::replace(t.begin(), t.end(), '$', '.');
  t = TrimChar(3, t, ' ');
  if (!t.empty() && t[0] == '+' && (t.size() == 1 || t[1] != '-')) t.erase(0, 1);

  double x = 0;
  // Only a full finite decimal counts; the character filter keeps out "nan", "inf" and hex, and
  // anything else becomes 0.
  const bool number =
      !t.empty() && t.find_first_not_of("0123456789.-eE") == std::string::npos &&
      std::from_chars(t.data(), t.data() + t.size(), x).ptr == t.data() + t.size() &&
      std::isfinite(x);
  if (!number) x = 0;

  char buffer[400];
  // std::round takes halves away from zero and fabs drops the sign; 400 bytes hold the widest
  // fixed double, which has 309 digits.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(std::round(x)),
                                     std::chars_format::fixed, 0);
  const std::string digits(buffer, written.ptr);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit with a multiple of three digits after it: "1234567" gets
    // commas before its second and fifth digits.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace salvor
