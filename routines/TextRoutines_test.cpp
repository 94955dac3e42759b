// Text, number and flag routines.
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "routines/Wrotinas.h"

namespace salvor {
namespace {

struct TTrimCase {
  int mode;
  std::string text;
  char ch;
  std::string expected;
};

TEST(TrimChar, EveryMode) {
  // Covers each mode, the out-of-range modes 0 and 5, empty and wholly trimmed texts, and a NUL as
  // the character removed.
  const TTrimCase cases[] = {
      {1, "  ab  ", ' ', "ab  "}, {2, "  ab  ", ' ', "  ab"},
      {3, "  ab  ", ' ', "ab"},   {4, "1,234,567", ',', "1234567"},
      {3, "   ", ' ', ""},        {1, "", ' ', ""},
      {2, "xxxx", 'x', ""},       {4, "xxxx", 'x', ""},
      {3, "xaxbx", 'x', "axb"},   {5, "  ab  ", ' ', "  ab  "},
      {0, "--a--", '-', "--a--"}, {4, std::string("\0L\0", 3), '\0', "L"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, TrimChar(c.mode, c.text, c.ch)) << c.mode << " '" << c.text << "'";
  }
}

struct TPadCase {
  int mode;
  std::string text;
  int width;
  char fill;
  std::string expected;
};

TEST(PadTextWith, JustifiesAndCentres) {
  // Covers cutting (modes 1 and 2 keep the left or right end), centring with the odd fill on the
  // right, width 0 and an unknown mode left as it is.
  const TPadCase cases[] = {
      {1, "ab", 5, '.', "ab..."},      {2, "7", 3, '0', "007"},
      {3, "ab", 5, '*', "*ab**"},      {1, "abcdef", 3, ' ', "abc"},
      {2, "abcdef", 3, ' ', "def"},    {2, "12345", 5, ' ', "12345"},
      {2, "123456", 5, ' ', "23456"},  {1, "", 3, ' ', "   "},
      {3, "a", 4, '-', "-a--"},        {4, "a", 4, '-', "-a--"},
      {3, "abcdef", 3, '*', "abcdef"}, {4, "ab", 4, '*', "*ab*"},
      {9, "ab", 5, '*', "ab"},         {2, "7", 5, ' ', "    7"},
      {1, "ab", 0, '.', ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, PadTextWith(c.mode, c.text, c.width, c.fill))
        << c.mode << " '" << c.text << "' " << c.width;
  }
}

TEST(PadText, FillsWithBlanks) {
  EXPECT_EQ("    7", PadText(2, "7", 5));
  EXPECT_EQ("abc  ", PadText(1, "abc", 5));
}

TEST(TextToInt, ReadsTrimmedDecimals) {
  const std::pair<std::string, int32_t> cases[] = {
      {" 7 ", 7},
      {"", 0},
      {"   ", 0},
      {"-12", -12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"+5", 5},
      {"007", 7},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(value, TextToInt(text)) << "'" << text << "'";
}

TEST(TextToInt, RefusesWhatIsNotAnInteger) {
  // Each text either leaves characters after the digits or overflows: "2147483648" is one past
  // INT32_MAX and "0x10" stops at 'x'.
  for (const std::string text : {"abc", "1.5", "12a", "2147483648", "- 1", "+-1", "1 2", "0x10"}) {
    try {
      TextToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const TConvertError& e) {
      // The message quotes the trimmed text, which for these texts is the text itself.
      EXPECT_EQ("'" + text + "' is not a valid integer value", std::string(e.what()));
    }
  }
}

TEST(IntToText, WritesPlainDecimals) {
  EXPECT_EQ("0", IntToText(0));
  EXPECT_EQ("-42", IntToText(-42));
  EXPECT_EQ("1234567", IntToText(1234567));
  EXPECT_EQ("-2147483648", IntToText(INT32_MIN));
}

TEST(RawText, KeepsEveryByteLeastSignificantFirst) {
  EXPECT_EQ(std::string("\x01\x00\x00\x00", 4), IntToRawText(1));
  EXPECT_EQ(std::string(4, '\xFF'), IntToRawText(-1));
  EXPECT_EQ(std::string("\x78\x56\x34\x12", 4), IntToRawText(0x12345678));
  EXPECT_EQ(1, RawTextToInt(IntToRawText(1)));
  // The round trip covers the sign bit and both 32-bit limits.
  for (int32_t v : {0, 1, -1, 255, 256, 65536, INT32_MAX, INT32_MIN, -123456789}) {
    EXPECT_EQ(v, RawTextToInt(IntToRawText(v))) << v;
  }
  // Only the first four characters count.
  EXPECT_EQ(2, RawTextToInt(std::string("\x02\x00\x00\x00tail", 8)));
}

TEST(RawText, TooShortTextIsAnError) {
  EXPECT_THROW(RawTextToInt(std::string("\x01\x00", 2)), TConvertError);
}

TEST(HasFlags, EveryBitOfTheMask) {
  EXPECT_TRUE(HasFlags(6, 2));
  EXPECT_FALSE(HasFlags(6, 3));
  EXPECT_TRUE(HasFlags(6, 6));
  // A mask of 0 has no bits to miss, so it holds for any value.
  for (int32_t x : {0, 1, -1, 18}) EXPECT_TRUE(HasFlags(x, 0)) << x;
  // INT32_MIN is the sign bit alone, which -1 has set.
  EXPECT_TRUE(HasFlags(-1, INT32_MIN));
  EXPECT_FALSE(HasFlags(18, 4));
}

TEST(LastPos, SearchesBackwards) {
  const std::string exe = "C:\\A\\B.EXE";
  // The backslashes of "C:\A\B.EXE" are at 1-based positions 3 and 5.
  EXPECT_EQ(5, LastPos(exe, "\\", 0));
  // The search starts at position 4 and goes down, so the backslash at 5 is skipped.
  EXPECT_EQ(3, LastPos(exe, "\\", 4));
  EXPECT_EQ(5, LastPos(exe, "\\", 200));  // beyond the end: from the end
  EXPECT_EQ(0, LastPos(exe, "/", 0));
  EXPECT_EQ(0, LastPos("", "\\", 0));
  EXPECT_EQ(4, LastPos("abcabc", "abc", 0));
  // From position 3 the match at 4 is out of reach, leaving the one at 1.
  EXPECT_EQ(1, LastPos("abcabc", "abc", 3));
  EXPECT_EQ(0, LastPos("ab", "abc", 0));  // longer than the text
}

TEST(FormatValue, GroupsThousandsWithoutSign) {
  // "12$6" reads as 12.6 and rounds to 13; "9999999999999" is beyond 32 bits, which the double
  // path still writes in full.
  const std::pair<std::string, std::string> cases[] = {
      {"0", "0"},
      {"999", "999"},
      {"1000", "1,000"},
      {"123", "123"},
      {"123456", "123,456"},
      {"1234567", "1,234,567"},
      {"2147483647", "2,147,483,647"},
      {"-5", "5"},
      {"-1234", "1,234"},
      {" 42 ", "42"},
      {"1,234", "1,234"},  // existing separators are dropped first
      {"50%", "50"},       // so are percent signs
      {"12$6", "13"},      // "$" is the decimal point; rounded
      {"2.5", "3"},        // halves round away from zero
      {"9999999999999", "9,999,999,999,999"},
      {"abc", "0"},
      {"", "0"},
      {"1e3", "1,000"},
      {"nan", "0"},
      {"inf", "0"},
  };
  for (const auto& [value, expected] : cases) {
    // Only code 10002 formats; any other code returns the value as it is.
    EXPECT_EQ(expected, FormatValue(value, 10002)) << "'" << value << "'";
  }
}

}  // namespace
}  // namespace salvor
