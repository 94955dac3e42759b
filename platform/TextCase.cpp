// Unicode case folding by ranges, and the collation of names.
#include "platform/TextCase.h"

#include <cstdint>

#include "platform/Cp1252.h"
#include "platform/Utf8.h"

namespace salvor {

namespace {

// Which code points of a range are upper case: all of them, or every even / odd one. Each maps to
// cp + delta.
enum class TRun : uint8_t { All, Even, Odd };

struct TFoldRange {
  char32_t first;
  char32_t last;
  int32_t delta;
  TRun run;
};

// Upper case -> folded, in code point order of the upper-case letters where it matters: the first
// range holding a folded letter gives its upper case. Windows-1252's own letters never come here.
constexpr TFoldRange kFolds[] = {
    // Latin Extended-A and -B
    {0x0100, 0x012F, 1, TRun::Even},
    {0x0132, 0x0137, 1, TRun::Even},
    {0x0139, 0x0148, 1, TRun::Odd},
    {0x014A, 0x0177, 1, TRun::Even},
    {0x0179, 0x017E, 1, TRun::Odd},
    {0x0181, 0x0181, 0x0253 - 0x0181, TRun::All},
    {0x0182, 0x0185, 1, TRun::Even},
    {0x0186, 0x0186, 0x0254 - 0x0186, TRun::All},
    {0x0187, 0x0187, 1, TRun::All},
    {0x0189, 0x018A, 0x0256 - 0x0189, TRun::All},
    {0x018B, 0x018B, 1, TRun::All},
    {0x018E, 0x018E, 0x01DD - 0x018E, TRun::All},
    {0x018F, 0x018F, 0x0259 - 0x018F, TRun::All},
    {0x0190, 0x0190, 0x025B - 0x0190, TRun::All},
    {0x0191, 0x0191, 1, TRun::All},
    {0x0193, 0x0193, 0x0260 - 0x0193, TRun::All},
    {0x0194, 0x0194, 0x0263 - 0x0194, TRun::All},
    {0x0196, 0x0196, 0x0269 - 0x0196, TRun::All},
    {0x0197, 0x0197, 0x0268 - 0x0197, TRun::All},
    {0x0198, 0x0198, 1, TRun::All},
    {0x019C, 0x019C, 0x026F - 0x019C, TRun::All},
    {0x019D, 0x019D, 0x0272 - 0x019D, TRun::All},
    {0x019F, 0x019F, 0x0275 - 0x019F, TRun::All},
    {0x01A0, 0x01A5, 1, TRun::Even},
    {0x01A7, 0x01A7, 1, TRun::All},
    {0x01A9, 0x01A9, 0x0283 - 0x01A9, TRun::All},
    {0x01AC, 0x01AC, 1, TRun::All},
    {0x01AE, 0x01AE, 0x0288 - 0x01AE, TRun::All},
    {0x01AF, 0x01AF, 1, TRun::All},
    {0x01B1, 0x01B2, 0x028A - 0x01B1, TRun::All},
    {0x01B3, 0x01B6, 1, TRun::Odd},
    {0x01B7, 0x01B7, 0x0292 - 0x01B7, TRun::All},
    {0x01B8, 0x01B8, 1, TRun::All},
    {0x01BC, 0x01BC, 1, TRun::All},
    {0x01C4, 0x01C4, 2, TRun::All},
    {0x01C7, 0x01C7, 2, TRun::All},
    {0x01CA, 0x01CA, 2, TRun::All},
    {0x01CD, 0x01DC, 1, TRun::Odd},
    {0x01DE, 0x01EF, 1, TRun::Even},
    {0x01F1, 0x01F1, 2, TRun::All},
    {0x01F4, 0x01F4, 1, TRun::All},
    {0x01F8, 0x021F, 1, TRun::Even},
    {0x0222, 0x0233, 1, TRun::Even},
    {0x0246, 0x024F, 1, TRun::Even},
    // Greek
    {0x0370, 0x0373, 1, TRun::Even},
    {0x0376, 0x0376, 1, TRun::All},
    {0x0386, 0x0386, 0x03AC - 0x0386, TRun::All},
    {0x0388, 0x038A, 0x03AD - 0x0388, TRun::All},
    {0x038C, 0x038C, 0x03CC - 0x038C, TRun::All},
    {0x038E, 0x038F, 0x03CD - 0x038E, TRun::All},
    {0x0391, 0x03A1, 32, TRun::All},
    {0x03A3, 0x03AB, 32, TRun::All},
    {0x03CF, 0x03CF, 0x03D7 - 0x03CF, TRun::All},
    {0x03D8, 0x03EF, 1, TRun::Even},
    {0x03F7, 0x03F7, 1, TRun::All},
    {0x03FA, 0x03FA, 1, TRun::All},
    {0x03FD, 0x03FF, 0x037B - 0x03FD, TRun::All},
    // Cyrillic
    {0x0400, 0x040F, 80, TRun::All},
    {0x0410, 0x042F, 32, TRun::All},
    {0x0460, 0x0481, 1, TRun::Even},
    {0x048A, 0x04BF, 1, TRun::Even},
    {0x04C0, 0x04C0, 0x04CF - 0x04C0, TRun::All},
    {0x04C1, 0x04CE, 1, TRun::Odd},
    {0x04D0, 0x052F, 1, TRun::Even},
    // Armenian, Georgian
    {0x0531, 0x0556, 48, TRun::All},
    {0x10A0, 0x10C5, 0x2D00 - 0x10A0, TRun::All},
    {0x10C7, 0x10C7, 0x2D27 - 0x10C7, TRun::All},
    {0x10CD, 0x10CD, 0x2D2D - 0x10CD, TRun::All},
    {0x1C90, 0x1CBA, 0x10D0 - 0x1C90, TRun::All},
    {0x1CBD, 0x1CBF, 0x10FD - 0x1CBD, TRun::All},
    // Latin Extended Additional, Greek Extended
    {0x1E00, 0x1E95, 1, TRun::Even},
    {0x1EA0, 0x1EFF, 1, TRun::Even},
    {0x1F08, 0x1F0F, -8, TRun::All},
    {0x1F18, 0x1F1D, -8, TRun::All},
    {0x1F28, 0x1F2F, -8, TRun::All},
    {0x1F38, 0x1F3F, -8, TRun::All},
    {0x1F48, 0x1F4D, -8, TRun::All},
    {0x1F59, 0x1F5F, -8, TRun::Odd},
    {0x1F68, 0x1F6F, -8, TRun::All},
    {0x1F88, 0x1F8F, -8, TRun::All},
    {0x1F98, 0x1F9F, -8, TRun::All},
    {0x1FA8, 0x1FAF, -8, TRun::All},
    {0x1FB8, 0x1FB9, -8, TRun::All},
    {0x1FBA, 0x1FBB, 0x1F70 - 0x1FBA, TRun::All},
    {0x1FC8, 0x1FCB, 0x1F72 - 0x1FC8, TRun::All},
    {0x1FD8, 0x1FD9, -8, TRun::All},
    {0x1FDA, 0x1FDB, 0x1F76 - 0x1FDA, TRun::All},
    {0x1FE8, 0x1FE9, -8, TRun::All},
    {0x1FEA, 0x1FEB, 0x1F7A - 0x1FEA, TRun::All},
    {0x1FF8, 0x1FF9, 0x1F78 - 0x1FF8, TRun::All},
    {0x1FFA, 0x1FFB, 0x1F7C - 0x1FFA, TRun::All},
    // Letter-like symbols, Roman numerals, circled letters, Glagolitic, Coptic
    {0x2160, 0x216F, 16, TRun::All},
    {0x24B6, 0x24CF, 26, TRun::All},
    {0x2C00, 0x2C2F, 48, TRun::All},
    {0x2C80, 0x2CE3, 1, TRun::Even},
    // Cyrillic and Latin extensions
    {0xA640, 0xA66D, 1, TRun::Even},
    {0xA680, 0xA69B, 1, TRun::Even},
    {0xA722, 0xA72F, 1, TRun::Even},
    {0xA732, 0xA76F, 1, TRun::Even},
    {0xA779, 0xA77C, 1, TRun::Odd},
    {0xA77E, 0xA787, 1, TRun::Even},
    // Fullwidth Latin, Deseret
    {0xFF21, 0xFF3A, 32, TRun::All},
    {0x10400, 0x10427, 40, TRun::All},
};

// Letters that fold to another letter's folded form but are no letter's upper case.
struct TFoldOnly {
  char32_t from;
  char32_t to;
};
constexpr TFoldOnly kFoldOnly[] = {
    {0x017F, 's'},    {0x01C5, 0x01C6}, {0x01C8, 0x01C9}, {0x01CB, 0x01CC}, {0x01F2, 0x01F3},
    {0x03C2, 0x03C3}, {0x03D0, 0x03B2}, {0x03D1, 0x03B8}, {0x03D5, 0x03C6}, {0x03D6, 0x03C0},
    {0x03F0, 0x03BA}, {0x03F1, 0x03C1}, {0x03F4, 0x03B8}, {0x03F5, 0x03B5}, {0x03F9, 0x03F2},
    {0x1E9E, 0x00DF}, {0x1FBC, 0x1FB3}, {0x1FCC, 0x1FC3}, {0x1FEC, 0x1FE5}, {0x1FFC, 0x1FF3},
    {0x2126, 0x03C9}, {0x212A, 'k'},    {0x212B, 0x00E5},
};

bool IsUpperIn(const TFoldRange& r, char32_t cp) {
  if (cp < r.first || cp > r.last) return false;
  switch (r.run) {
    case TRun::All:
      return true;
    case TRun::Even:
      return cp % 2 == 0;
    case TRun::Odd:
      return cp % 2 == 1;
  }
  return false;
}

char32_t Folded(const TFoldRange& r, char32_t cp) {
  return static_cast<char32_t>(static_cast<int32_t>(cp) + r.delta);
}

// The base letter ("a" for "ą") of the Latin Extended-A letters U+0100-U+017F.
constexpr std::string_view kLatinExtendedABase =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllllnnnnnnnnnoooooooorrrrrrss"
    "ssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatinExtendedABase.size() == 0x80);

// Primary and secondary sort weights of a folded code point: Windows-1252's own weights for its
// characters (all below 256), the base letter of a Latin letter with marks, else 256 + the code
// point.
int32_t PrimaryOf(char32_t folded) {
  const int byte = Cp1252ByteOf(folded);
  if (byte >= 0) return Cp1252SortWeight(static_cast<unsigned char>(byte));
  if (folded >= 0x100 && folded < 0x180) return kLatinExtendedABase[folded - 0x100];
  return 0x100 + static_cast<int32_t>(folded);
}

int32_t SecondaryOf(char32_t folded) {
  const int byte = Cp1252ByteOf(folded);
  if (byte >= 0) return static_cast<unsigned char>(byte);
  return 0x100 + static_cast<int32_t>(folded);
}

// The exact order unit of a code point: its Windows-1252 byte, else 256 + the code point.
int32_t ExactOf(char32_t cp) {
  const int byte = Cp1252ByteOf(cp);
  return byte >= 0 ? byte : 0x100 + static_cast<int32_t>(cp);
}

template <typename Weight>
int CompareBy(std::string_view a, std::string_view b, bool fold, Weight weight) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = NextCodePoint(a, i);
    char32_t cb = NextCodePoint(b, j);
    if (fold) ca = FoldCase(ca), cb = FoldCase(cb);
    const int32_t wa = weight(ca);
    const int32_t wb = weight(cb);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

char32_t FoldCase(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  const int byte = Cp1252ByteOf(cp);
  if (byte >= 0) return Cp1252CodePoint(LowerChar(static_cast<unsigned char>(byte)));
  for (const TFoldRange& r : kFolds) {
    if (cp < r.first) break;
    if (IsUpperIn(r, cp)) return Folded(r, cp);
  }
  for (const TFoldOnly& f : kFoldOnly) {
    if (f.from == cp) return f.to;
  }
  return cp;
}

char32_t UpperCase(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  const int byte = Cp1252ByteOf(cp);
  if (byte >= 0) return Cp1252CodePoint(UpperChar(static_cast<unsigned char>(byte)));
  for (const TFoldRange& r : kFolds) {
    const auto upper = static_cast<char32_t>(static_cast<int32_t>(cp) - r.delta);
    if (IsUpperIn(r, upper) && Cp1252ByteOf(upper) < 0) return upper;
  }
  return cp;
}

std::string LowerText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t cp = NextCodePoint(text, pos);
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
      out += text[start];  // a malformed byte stays as it is
    } else {
      AppendUtf8(out, FoldCase(cp));
    }
  }
  return out;
}

std::string UpperText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t cp = NextCodePoint(text, pos);
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
      out += text[start];
    } else {
      AppendUtf8(out, UpperCase(cp));
    }
  }
  return out;
}

std::u32string FoldedCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) out.push_back(FoldCase(NextCodePoint(text, pos)));
  return out;
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  // First by base letters (accents and case ignored), then by the accents (case still ignored).
  const int primary = CompareBy(a, b, true, PrimaryOf);
  if (primary != 0) return primary;
  return CompareBy(a, b, true, SecondaryOf);
}

int CompareTextOrder(std::string_view a, std::string_view b) {
  const int order = CompareTextNoCase(a, b);
  return order != 0 ? order : CompareBy(a, b, false, ExactOf);
}

std::string TextOrderKey(std::string_view text) {
  // Each level's weights as 3 bytes (weight + 1, big-endian: every weight is below 2^24 - 1),
  // the levels apart by 3 zero bytes, which sort before any weight: a text whose weights are a
  // prefix of another's sorts first, as CompareBy has it.
  std::string key;
  key.reserve(text.size() * 9 + 6);
  auto level = [&](bool fold, auto weight) {
    for (size_t i = 0; i < text.size();) {
      char32_t cp = NextCodePoint(text, i);
      if (fold) cp = FoldCase(cp);
      const auto w = static_cast<uint32_t>(weight(cp)) + 1;
      key.push_back(static_cast<char>(w >> 16 & 0xFF));
      key.push_back(static_cast<char>(w >> 8 & 0xFF));
      key.push_back(static_cast<char>(w & 0xFF));
    }
  };
  level(true, PrimaryOf);
  key.append(3, '\0');
  level(true, SecondaryOf);
  key.append(3, '\0');
  level(false, ExactOf);
  return key;
}

}  // namespace salvor
