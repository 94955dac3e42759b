// Windows-1252 tables: the code points of bytes 0x80-0x9F, case mapping and the sort key of each
// byte, and the conversions to and from UTF-8. Bytes 0xA0-0xFF are the code points U+00A0-U+00FF.
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

bool TryUtf8ToCp1252(std::string_view text, std::string& bytes) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp;
    if (!DecodeUtf8(text, pos, cp)) return false;
    const int byte = ByteOf(cp);
    if (byte < 0) return false;
    out += static_cast<char>(byte);
  }
  bytes = std::move(out);
  return true;
}

bool FitsCp1252(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    if (!DecodeUtf8(text, pos, cp) || ByteOf(cp) < 0) return false;
  }
  return true;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string bytes;
  if (!TryUtf8ToCp1252(text, bytes)) throw TFileError(kErrInvalidFilename, EscapedUtf8(text));
  return bytes;
}

int Cp1252ByteOf(char32_t cp) { return ByteOf(cp); }

char32_t Cp1252CodePoint(unsigned char byte) { return CodePointOf(byte); }

int Cp1252SortWeight(unsigned char c) { return PrimaryWeight(c); }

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

}  // namespace salvor
