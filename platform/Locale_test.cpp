// Real-number texts and the local time.
#include "platform/Locale.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdlib>

#include "routines/Wrotinas.h"

namespace salvor {
namespace {

// Each case is checked with both separators: the dotted text is the comma text with every "," made
// ".". 0.1 + 0.2 is 0.30000000000000004, which 15 digits round to "0,3".
TEST(FloatText, GeneralForm) {
  const std::pair<double, std::string> cases[] = {
      {0, "0"},
      {37622, "37622"},
      {37622.5, "37622,5"},
      {37629.75, "37629,75"},
      {-1.25, "-1,25"},
      {0.1 + 0.2, "0,3"},  // 15 significant digits
      {1.0 / 3, "0,333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1,23456789012346E15"},
      {1e20, "1E20"},
      {0.00001, "0,00001"},
      {0.000001, "1E-6"},
      {-0.0000025, "-2,5E-6"},
      {2.0 / 3 * 1e-7, "6,66666666666667E-8"},
      {999999999999999.9, "1E15"},  // rounding carries into the exponent
      {-0.0, "0"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(text, FloatToTextWith(value, ',')) << value;
    std::string dotted = text;
    for (char& c : dotted) c = c == ',' ? '.' : c;
    EXPECT_EQ(dotted, FloatToTextWith(value, '.')) << value;
  }
}

TEST(FloatText, ReadsEitherSeparator) {
  const std::pair<std::string, double> cases[] = {
      {"37622,5", 37622.5},
      {"37622.5", 37622.5},
      {"0", 0},
      {"-1,25", -1.25},
      {" 7 ", 7},
      {"1E20", 1e20},
      {"2,5E-6", 2.5e-6},
      {"1e+3", 1000},
      {"+4", 4},
      {",5", 0.5},
      {"5.", 5},
  };
  for (const auto& [text, expected] : cases) {
    double value = -99;
    EXPECT_TRUE(TextToFloat(text, value)) << text;
    EXPECT_DOUBLE_EQ(expected, value) << text;
  }
  // Each refused text must leave value at -99, so a failed read never writes it. "- 1" and "1 000"
  // fail on the inner blank, and "1,2,3" fails because its commas become points.
  for (const std::string text : {"", " ", "abc", "1,2,3", "1.2.3", "inf", "nan", "1e", "0x10",
                                 "12a", "- 1", "++1", "1e999", "1 000"}) {
    double value = -99;
    EXPECT_FALSE(TextToFloat(text, value)) << text;
    EXPECT_EQ(-99, value) << text;
  }
}

// The tolerance is relative, 1e-14 of the value, to fit the 15 kept digits; for 0.0 it is zero, so
// that value must come back exactly.
TEST(FloatText, RoundTripsDateTimes) {
  for (double v : {0.0, 37622.5, 46363.58690972222, 2958465.999988426, -1.5, 1e-9}) {
    for (char sep : {',', '.'}) {
      double back;
      ASSERT_TRUE(TextToFloat(FloatToTextWith(v, sep), back));
      EXPECT_NEAR(v, back, std::fabs(v) * 1e-14) << v;
    }
  }
}

// DecimalSeparator reads LC_ALL afresh on each call, so setenv alone changes its answer. The
// Portuguese answer is taken before LC_ALL is put back, and the locale's presence is asserted only
// afterwards, so a failed assertion cannot leave LC_ALL changed.
TEST(DecimalSeparator, FollowsTheUsersLocale) {
  // Under the C locale the tests run with, "."; an unknown locale falls back to it too.
  EXPECT_EQ('.', DecimalSeparator());
  EXPECT_EQ(FloatToTextWith(2.5, DecimalSeparator()), FloatToText(2.5));
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  // A locale name that is not installed makes newlocale fail, which falls back to ".".
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ('.', DecimalSeparator());
  setenv("LC_ALL", "pt_PT.UTF-8", 1);
  const char separator = DecimalSeparator();
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
  // scripts/setup.sh generates the locale, so a machine without it is a machine not set up.
  const locale_t portuguese = newlocale(LC_NUMERIC_MASK, "pt_PT.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(static_cast<locale_t>(0), portuguese) << "no pt_PT.UTF-8 locale: run scripts/setup.sh";
  freelocale(portuguese);
  EXPECT_EQ(',', separator);
}

TEST(Now, IsTheLocalTime) {
  const double now = Now();
  const time_t t = time(nullptr);
  struct tm local;
  localtime_r(&t, &local);
  const double expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec);
  // Five seconds, expressed in days, give room for the two clock readings to straddle a second.
  EXPECT_NEAR(expected, now, 5.0 / 86400);
}

}  // namespace
}  // namespace salvor
