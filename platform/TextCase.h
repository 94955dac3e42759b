// Case folding and the order of names, on Unicode code points of UTF-8 texts. For the characters
// that Windows-1252 holds the results are those of the Windows-1252 tables (platform/Cp1252.h);
// beyond them, the simple case folding of the Latin, Greek, Cyrillic, Armenian, Georgian and a few
// other scripts' letters.
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// The folded (lower-case) form of a code point, and the upper-case form of a lower-case one.
char32_t FoldCase(char32_t cp);
char32_t UpperCase(char32_t cp);

std::string LowerText(std::string_view text);
std::string UpperText(std::string_view text);
// The folded code points of a text (a malformed byte b as U+DC00 + b).
std::u32string FoldedCodePoints(std::string_view text);

// Case-insensitive comparison: <0, 0, >0. Accented letters sort next to their base letters ("é"
// after "e", before "f"); texts that differ only in case compare equal.
int CompareTextNoCase(std::string_view a, std::string_view b);
// As CompareTextNoCase, with texts that differ only in case ordered as Windows-1252 orders their
// bytes; 0 only for equal texts. A total order for lists of names.
int CompareTextOrder(std::string_view a, std::string_view b);
// A key whose bytes (compared as unsigned, std::string's order) order texts as CompareTextOrder
// does: for sorting many names, each key made once.
std::string TextOrderKey(std::string_view text);

}  // namespace salvor
