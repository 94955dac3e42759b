// The strength hint of a password.
#include "widgets/PasswordStrength.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace salvor {

namespace {

constexpr size_t kShortest = 8;
constexpr double kFairBits = 50;
constexpr double kStrongBits = 80;

// The length of the UTF-8 sequence that lead starts (0: it starts none).
size_t SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

// The code points of text; a byte that starts no valid sequence stands for itself (above the
// Unicode range, so that it is "anything else" and never continues a run).
std::vector<uint32_t> CodePoints(std::string_view text) {
  std::vector<uint32_t> points;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = SequenceLength(lead);
    uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = i + k < text.size() ? static_cast<uint8_t>(text[i + k]) : 0;
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      point = (point << 6) | (next & 0x3Fu);
    }
    if (length == 0) {
      points.push_back(0x110000u + lead);
      ++i;
    } else {
      points.push_back(point);
      i += length;
    }
  }
  return points;
}

}  // namespace

double PasswordBits(std::string_view password) {
  const std::vector<uint32_t> points = CodePoints(password);
  bool lower = false, upper = false, digit = false, symbol = false, other = false;
  size_t counted = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const uint32_t c = points[i];
    if (c >= 'a' && c <= 'z') {
      lower = true;
    } else if (c >= 'A' && c <= 'Z') {
      upper = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c < 0x80) {
      symbol = true;
    } else {
      other = true;
    }
    const bool repeats =
        i > 0 && (c == points[i - 1] || c == points[i - 1] + 1 || c + 1 == points[i - 1]);
    if (!repeats) ++counted;
  }
  const int alphabet =
      (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (symbol ? 33 : 0) + (other ? 64 : 0);
  if (counted == 0 || alphabet < 2) return 0;
  return static_cast<double>(counted) * std::log2(static_cast<double>(alphabet));
}

TPasswordStrength PasswordStrength(std::string_view password) {
  if (CodePoints(password).size() < kShortest) return TPasswordStrength::Weak;
  const double bits = PasswordBits(password);
  if (bits < kFairBits) return TPasswordStrength::Weak;
  return bits < kStrongBits ? TPasswordStrength::Fair : TPasswordStrength::Strong;
}

}  // namespace salvor
