// Windows-1252 tables: the code points of bytes 0x80-0x9F, case mapping and the sort key of each
// byte. Bytes 0xA0-0xFF are the code points U+00A0-U+00FF.
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/Errors.h"

namespace salvor {

namespace {

// Code points of 0x80-0x9F; the five unassigned bytes keep their C1 control code point.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t CodePointOf(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c; }

// The byte of a code point, or -1 when Windows-1252 has none.
int ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return 0x80 + i;
  }
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at pos (strict: no overlong forms, no surrogates, at most
// U+10FFFF). Returns false on a malformed sequence; pos moves past what was read.
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(s[pos++]);
  int more;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  for (int i = 0; i < more; ++i) {
    if (pos >= s.size()) return false;
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
    ++pos;
  }
  return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// Letter pairs beyond ASCII: upper-case byte, lower-case byte.
constexpr std::array<std::array<unsigned char, 2>, 4> kExtraPairs = {
    {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}}};

// The base letter of a lower-case byte for sorting ("é" sorts with "e"); 0 when it has none.
unsigned char BaseLetter(unsigned char lower) {
  if (lower < 0x80) return (lower >= 'a' && lower <= 'z') ? lower : 0;
  switch (lower) {
    case 0x83:
      return 'f';
    case 0x9A:
    case 0xDF:
      return 's';
    case 0x9C:
      return 'o';
    case 0x9E:
      return 'z';
    case 0xFF:
    case 0xFD:
      return 'y';
    case 0xE7:
      return 'c';
    case 0xF0:
      return 'd';
    case 0xF1:
      return 'n';
    case 0xFE:
      return 't';
    default:
      break;
  }
  if (lower >= 0xE0 && lower <= 0xE6) return 'a';
  if (lower >= 0xE8 && lower <= 0xEB) return 'e';
  if (lower >= 0xEC && lower <= 0xEF) return 'i';
  if ((lower >= 0xF2 && lower <= 0xF6) || lower == 0xF8) return 'o';
  if (lower >= 0xF9 && lower <= 0xFC) return 'u';
  return 0;
}

// Primary sort weight: a letter weighs as its base letter, any other byte as itself.
int PrimaryWeight(unsigned char c) {
  const unsigned char base = BaseLetter(LowerChar(c));
  return base ? base : c;
}

}  // namespace

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

bool TryFromUtf8(std::string_view utf8, std::string& text) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    if (!DecodeUtf8(utf8, pos, cp)) return false;
    const int byte = ByteOf(cp);
    if (byte < 0) return false;
    out += static_cast<char>(byte);
  }
  text = std::move(out);
  return true;
}

std::string FromUtf8Lossy(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    const int byte = DecodeUtf8(utf8, pos, cp) ? ByteOf(cp) : -1;
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string text;
  if (!TryFromUtf8(utf8, text)) throw TFileError(kErrInvalidFilename, FromUtf8Lossy(utf8));
  return text;
}

std::string T(std::string_view utf8_literal) {
  std::string text;
  if (!TryFromUtf8(utf8_literal, text)) {
    throw std::logic_error("literal not representable in Windows-1252: " +
                           std::string(utf8_literal));
  }
  return text;
}

unsigned char LowerChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  for (const auto& pair : kExtraPairs) {
    if (pair[0] == c) return pair[1];
  }
  return c;
}

unsigned char UpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  for (const auto& pair : kExtraPairs) {
    if (pair[1] == c) return pair[0];
  }
  return c;
}

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerChar(static_cast<unsigned char>(c)));
  return out;
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
  return out;
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  // First by base letters (accents and case ignored), then by the accents (case still ignored).
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int wa = PrimaryWeight(static_cast<unsigned char>(a[i]));
    const int wb = PrimaryWeight(static_cast<unsigned char>(b[i]));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < n; ++i) {
    const int la = LowerChar(static_cast<unsigned char>(a[i]));
    const int lb = LowerChar(static_cast<unsigned char>(b[i]));
    if (la != lb) return la < lb ? -1 : 1;
  }
  return 0;
}

}  // namespace salvor
