// Windows-1252 <-> UTF-8 at the borders of the described files, case mapping and the order of
// names.
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Errors.h"

namespace salvor {
namespace {

// All 256 bytes go to UTF-8 and back unchanged. Each byte, the unassigned 0x81, 0x8D, 0x8F, 0x90
// and 0x9D included, has its own code point, and ByteOf finds that byte again.
TEST(Cp1252, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string back;
  ASSERT_TRUE(TryUtf8ToCp1252(Cp1252ToUtf8(all), back));
  EXPECT_EQ(all, back);
}

TEST(Cp1252, KnownCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "abc"},
      {"\xE7\xE3\xE9",
       "ç"
       "ã"
       "é"},
      {"Mar\xE7o", "Março"},
      {"\x80", "€"},
      {"\x8A\x9A\x9F", "ŠšŸ"},
      {"\x93\x94\x96", "“”–"},
      {"\x81", "\xC2\x81"},  // unassigned bytes keep their C1 code point
      {"\xA0\xFF", "\xC2\xA0ÿ"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  // Each pair is checked both ways, and FitsCp1252 must accept every text that TryUtf8ToCp1252
  // converts.
  for (const auto& [cp1252, utf8] : cases) {
    EXPECT_EQ(utf8, Cp1252ToUtf8(cp1252));
    std::string back;
    EXPECT_TRUE(TryUtf8ToCp1252(utf8, back)) << utf8;
    EXPECT_EQ(cp1252, back);
    EXPECT_TRUE(FitsCp1252(utf8));
  }
  // On a text that fits, the throwing form gives the same bytes as the Try form.
  EXPECT_EQ("Sec\xE7\xE3o", Utf8ToCp1252(T("Secção")));
}

TEST(Cp1252, RejectsWhatItCannotHold) {
  const std::string bad[] = {
      "日本",              // no Windows-1252 byte
      "\xC5\xB7",          // ŷ
      "\xC2\x80",          // U+0080 (0x80 is the euro sign)
      "\xFF",              // not UTF-8
      "\xC3",              // truncated sequence
      "\xC0\xA7",          // overlong "'"
      "\xE0\x80\xA7",      // overlong
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "a\x80",             // lone continuation byte
  };
  for (const std::string& utf8 : bad) {
    // A failed conversion must leave its output untouched, because TryUtf8ToCp1252 assigns bytes
    // only after the whole text has converted.
    std::string text = "unchanged";
    EXPECT_FALSE(TryUtf8ToCp1252(utf8, text)) << utf8;
    EXPECT_EQ("unchanged", text);
    EXPECT_FALSE(FitsCp1252(utf8));
    try {
      // The "dir/" prefix shows that the error names the whole text given, not only its bad part;
      // only that ASCII prefix is compared, since the name goes through EscapedUtf8.
      Utf8ToCp1252("dir/" + utf8);
      ADD_FAILURE() << "accepted " << utf8;
    } catch (const TFileError& e) {
      EXPECT_EQ(kErrInvalidFilename, e.Code());
      EXPECT_STREQ("Invalid filename", e.what());
      EXPECT_EQ("dir/", e.FileName().substr(0, 4));
    }
  }
}

TEST(Cp1252, CaseMapping) {
  EXPECT_EQ(T("secção àéîõü"), LowerText(T("SECÇÃO ÀÉÎÕÜ")));
  EXPECT_EQ(T("SECÇÃO ÀÉÎÕÜ"), UpperText(T("secção àéîõü")));
  EXPECT_EQ(T("ÇÃÕ"), UpperText(T("çãõ")));
  EXPECT_EQ(T("çãõ"), LowerText(T("ÇÃÕ")));
  // Signs that are not letters stay as they are.
  for (unsigned char c : {0xD7, 0xF7, 0xDF, 0xB5, 0x31, 0x5F}) {
    EXPECT_EQ(c, LowerChar(c));
    EXPECT_EQ(c, UpperChar(c));
  }
  EXPECT_EQ(0x9A, LowerChar(0x8A));  // Š
  EXPECT_EQ(0xFF, LowerChar(0x9F));  // Ÿ
  EXPECT_EQ(0x9F, UpperChar(0xFF));
  // For every byte, upper-casing its lower form and lowering again must give that lower form back;
  // for example 0x9F lowers to 0xFF, which raises to 0x9F and lowers to 0xFF.
  for (int c = 0; c < 256; ++c) {
    const unsigned char lower = LowerChar(static_cast<unsigned char>(c));
    EXPECT_EQ(lower, LowerChar(UpperChar(lower))) << c;
  }
}

TEST(CompareTextNoCase, IgnoresCaseAndSortsAccentsWithTheirLetter) {
  EXPECT_EQ(0, CompareTextNoCase("ABC", "abc"));
  EXPECT_EQ(0, CompareTextNoCase(T("SECÇÃO"), T("secção")));
  EXPECT_LT(CompareTextNoCase("e", T("é")), 0);
  EXPECT_LT(CompareTextNoCase(T("é"), "f"), 0);
  EXPECT_LT(CompareTextNoCase(T("éa"), "eb"), 0);  // the letters count before the accents
  EXPECT_LT(CompareTextNoCase("ab", "abc"), 0);
  EXPECT_GT(CompareTextNoCase("B", "a"), 0);
  EXPECT_EQ(0, CompareTextNoCase("", ""));

  // The expected order has "ábaco" before "abc" and "Éclair" before "eclipse", because case and
  // accents count only when the letters are equal: 'a' < 'c' at the third letter, 'a' < 'i' at the
  // fourth.
  std::vector<std::string> names = {T("Zé"),   "apple",    T("Éclair"), "Banana",
                                    "eclipse", T("ábaco"), "abc"};
  // The comparator turns the three-way result into the strict less-than that std::sort needs.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
  const std::vector<std::string> expected = {T("ábaco"),  "abc",     "apple", "Banana",
                                             T("Éclair"), "eclipse", T("Zé")};
  EXPECT_EQ(expected, names);
}

}  // namespace
}  // namespace salvor
