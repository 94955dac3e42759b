// The program's UTF-8 text: validation, names that are not UTF-8, Unicode case folding, masks and
// the order of names beyond Windows-1252.
#include "platform/TextCase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

namespace salvor {
namespace {

TEST(Utf8, ProgramTextsAreTheirOwnUtf8) {
  EXPECT_EQ("日本 Фото 😀", T("日本 Фото 😀"));
  EXPECT_EQ("Secção", ToUtf8(T("Secção")));
  EXPECT_EQ("Фото/😀.jpg", FromUtf8("Фото/😀.jpg"));
}

TEST(Utf8, NamesThatAreNotUtf8AreRefusedAndShownExactly) {
  const struct {
    std::string bytes;
    std::string escaped;
    std::string lossy;
  } cases[] = {
      {"f\xE9.txt", "f\\xE9.txt", "f?.txt"},        // Windows-1252 "é"
      {"\xC3", "\\xC3", "?"},                       // truncated
      {"\xC0\xA7", "\\xC0\\xA7", "??"},             // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", "???"},   // surrogate
      {"a\x80\xF0\x9F\x98\x80", "a\\x80😀", "a?😀"},  // lone continuation, then an emoji
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_FALSE(IsValidUtf8(c.bytes));
    std::string text = "unchanged";
    EXPECT_FALSE(TryFromUtf8(c.bytes, text));
    EXPECT_EQ("unchanged", text);
    EXPECT_EQ(c.escaped, EscapedUtf8(c.bytes));
    EXPECT_EQ(c.lossy, FromUtf8Lossy(c.bytes));
    try {
      FromUtf8("dir/" + c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const TFileError& e) {
      EXPECT_EQ(kErrInvalidFilename, e.Code());
      EXPECT_EQ("dir/" + c.escaped, e.FileName());
    }
  }
}

TEST(Utf8, CharactersAreCountedAndNeverCutInTwo) {
  EXPECT_EQ(9u, CharacterCount("Фото 😀.jp"));
  EXPECT_EQ("Фо", FirstCharacters("Фото", 2));
  EXPECT_EQ("a😀", FirstCharacters("a😀b", 2));
  EXPECT_EQ("abc", FirstCharacters("abc", 10));
}

TEST(TextCase, FoldsLettersBeyondWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"ФОТО ЁЛКА", "фото ёлка"},                    // Cyrillic
      {"ΑΘΉΝΑ ΣΟΦΊΑ", "αθήνα σοφία"},                // Greek
      {"FŐTANÚSÍTVÁNY ĄĘŁŻ", "főtanúsítvány ąęłż"},  // Latin Extended-A
      {"ԱՐԱՐԱՏ", "արարատ"},                          // Armenian
      {"写真 😀 ＡＢＣ", "写真 😀 ａｂｃ"},            // no case; fullwidth Latin
  };
  for (const auto& [upper, lower] : cases) {
    EXPECT_EQ(lower, LowerText(upper));
    EXPECT_EQ(upper, UpperText(lower));
  }
  // Letters with no upper case of their own fold to another letter's form.
  EXPECT_EQ(0, CompareTextNoCase("ΟΔΟΣ", "οδος"));
  EXPECT_NE(0, CompareTextNoCase("οδος", "οδoς"));  // a Latin "o" is no omicron
  EXPECT_EQ(FoldCase(U'σ'), FoldCase(U'ς'));
  EXPECT_EQ(U'ß', FoldCase(U'ẞ'));
  EXPECT_EQ(U'k', FoldCase(U'\u212A'));  // Kelvin sign
}

TEST(TextCase, Windows1252LettersKeepTheirResults) {
  // Every Windows-1252 character folds and upper-cases as the byte tables say.
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t cp = Cp1252CodePoint(byte);
    EXPECT_EQ(Cp1252CodePoint(LowerChar(byte)), FoldCase(cp)) << c;
    EXPECT_EQ(Cp1252CodePoint(UpperChar(byte)), UpperCase(cp)) << c;
  }
  // ƒ has no upper case in Windows-1252, and keeps none.
  EXPECT_EQ("ƒ", UpperText("ƒ"));
  EXPECT_EQ("ß", UpperText("ß"));
}

TEST(TextCase, SortsNamesOfEveryScript) {
  std::vector<std::string> names = {"😀.txt", "Фото", "写真.jpg", "zeta", "Ábaco", "фильм",
                                    "Ωmega", "abc",  "őr",       "ALFA", "Οδός",  "日本.txt"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareTextOrder(a, b) < 0; });
  // Latin letters with marks sort with their letter; then Greek, Cyrillic, CJK, emoji in code
  // point order of their folded letters.
  const std::vector<std::string> expected = {"Ábaco", "abc",      "ALFA",     "őr",
                                             "zeta",  "Οδός",     "Ωmega",    "фильм",
                                             "Фото",  "写真.jpg", "日本.txt", "😀.txt"};
  EXPECT_EQ(expected, names);
  EXPECT_EQ(0, CompareTextNoCase("ФОТО", "фото"));
  EXPECT_NE(0, CompareTextOrder("ФОТО", "фото"));
  EXPECT_LT(CompareTextNoCase("o", "ő"), 0);
  EXPECT_LT(CompareTextNoCase("ő", "p"), 0);
  // Windows-1252 case variants keep their Windows-1252 order: "Ÿ" (0x9F) before "ÿ" (0xFF).
  EXPECT_LT(CompareTextOrder("Ÿ", "ÿ"), 0);
}

TEST(TextCase, OrderKeysSortAsTheComparisonDoes) {
  // Pieces that meet every level of the order: case, marks, Windows-1252 and other scripts,
  // prefixes, and bytes that are not UTF-8.
  const std::vector<std::string> pieces = {"a", "A", "á", "Á", "b", "é", "e", "E", "ő", "Ő", "ÿ",
                                           "Ÿ", "ß", "ƒ", "Ф", "ф", "日", "😀", "1", ".", " ",
                                           "\xE9", "\xFF", "\x80", ""};
  std::vector<std::string> names;
  uint32_t x = 7;
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    const int length = static_cast<int>((x = x * 1103515245 + 12345) >> 16) % 5;
    for (int k = 0; k < length; ++k) {
      name += pieces[((x = x * 1103515245 + 12345) >> 16) % pieces.size()];
    }
    names.push_back(name);
  }
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    for (const size_t j : {i + 1, (i * 7919) % names.size()}) {
      const int order = CompareTextOrder(names[i], names[j]);
      const int keyed = TextOrderKey(names[i]).compare(TextOrderKey(names[j]));
      ASSERT_EQ(order < 0, keyed < 0) << names[i] << " / " << names[j];
      ASSERT_EQ(order == 0, keyed == 0) << names[i] << " / " << names[j];
    }
  }
}

TEST(MatchesMask, UnicodeNames) {
  const struct {
    std::string name, mask;
    bool match;
  } cases[] = {
      {"Фото.jpg", "ф*.JPG", true},
      {"ФОТО", "фото", true},
      {"写真.jpg", "??.jpg", true},  // "?" is one character, not one byte
      {"写真.jpg", "?.jpg", false},
      {"😀.txt", "?.txt", true},
      {"😀😀.txt", "*😀.TXT", true},
      {"Οδός", "ΟΔΌΣ", true},
      {"Οδός", "ΟΔΟΣ", false},  // accents count
      {"Főtanúsítvány.pem", "*TANÚ*.pem", true},
      {"Főtanúsítvány.pem", "*tanu*.pem", false},  // accents count
      {"café", "CAF?", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.match, MatchesMask(c.name, c.mask)) << c.name << " / " << c.mask;
  }
}

}  // namespace
}  // namespace salvor
