/*
 * Writes whole numbers with commas every three digits from the right; TenthsText and CountText
 * build on GroupedCount for tenths and for counts with an agreeing word.
 */
#include "routines/CountText.h"

namespace salvor {

std::string GroupedCount(int64_t value) {
  // Unsigned, so that the most negative value has digits too.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // For "1234567" (size 7) the remainder is zero at i 1 and 4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string TenthsText(int64_t tenths) {
  const uint64_t magnitude =
      tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
  // The sign is taken off first, so -5 gives "-0.5".
  return (tenths < 0 ? "-" : "") + GroupedCount(static_cast<int64_t>(magnitude / 10)) + "." +
         std::to_string(magnitude % 10);
}

std::string CountText(int64_t count, std::string_view one, std::string_view many) {
  std::string text = GroupedCount(count);
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

}  // namespace salvor
