// Folding texts for a search.
#include "routines/SearchFold.h"

#include "platform/TextCase.h"
#include "platform/Utf8.h"

namespace salvor {

namespace {

// The base letters of the lower-case letters U+00E0-U+00FF; "." keeps the character (æ, ð, ÷,
// þ have no base letter).
constexpr std::string_view kLatin1Base = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
static_assert(kLatin1Base.size() == 0x20);

// The base letters of U+0100-U+017F (upper and lower case alike).
constexpr std::string_view kLatinExtendedABase =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllllnnnnnnnnnoooooooorrrrrrss"
    "ssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatinExtendedABase.size() == 0x80);

constexpr char kKeep = '.';

}  // namespace

std::string FoldForSearch(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    char32_t cp = 0;
    if (!DecodeUtf8(text, pos, cp)) {
      out += text[start];  // a malformed byte stays as it is
      pos = start + 1;
      continue;
    }
    if (cp >= 0x300 && cp <= 0x36F) continue;  // a combining mark
    cp = FoldCase(cp);
    char base = kKeep;
    if (cp >= 0xE0 && cp <= 0xFF) base = kLatin1Base[cp - 0xE0];
    if (cp >= 0x100 && cp < 0x180) base = kLatinExtendedABase[cp - 0x100];
    if (base != kKeep) {
      out += base;
    } else {
      AppendUtf8(out, cp);
    }
  }
  return out;
}

}  // namespace salvor
