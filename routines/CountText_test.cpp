// Counts in words, and the texts that use them agreeing with their count.
#include "routines/CountText.h"

#include <gtest/gtest.h>

#include <limits>

#include "routines/TRunMeter.h"

namespace salvor {
namespace {

// Zero and negative counts take the plural word; only exactly 1 takes the singular.
TEST(CountText, TheWordAgreesWithTheCount) {
  const struct {
    int64_t count;
    const char* text;
  } cases[] = {
      {0, "0 ficheiros verificados"},        {1, "1 ficheiro verificado"},
      {2, "2 ficheiros verificados"},        {999, "999 ficheiros verificados"},
      {1000, "1,000 ficheiros verificados"}, {1234567, "1,234,567 ficheiros verificados"},
      {-1, "-1 ficheiros verificados"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountText(c.count, "ficheiro verificado", "ficheiros verificados"), c.text);
  }
  // The most negative value has no positive int64 counterpart; its digits come from the unsigned
  // magnitude.
  EXPECT_EQ(GroupedCount(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
}

// Grouping commas appear only in the whole part, and -5 keeps its sign although its whole part is
// 0.
TEST(CountText, TenthsKeepTheirDecimalApartFromTheGrouping) {
  const struct {
    int64_t tenths;
    const char* text;
  } cases[] = {
      {0, "0.0"},       {5, "0.5"},           {10, "1.0"},
      {9999, "999.9"},  {12345, "1,234.5"},   {12345678, "1,234,567.8"},
      {-15, "-1.5"},    {-5, "-0.5"},
      {std::numeric_limits<int64_t>::min(), "-922,337,203,685,477,580.8"},
  };
  for (const auto& c : cases) EXPECT_EQ(TenthsText(c.tenths), c.text) << c.tenths;
}

// LeftOutLine and the meter's Summary go through the count words, so 1 must pick the singular and
// 0 or 2 the plural.
TEST(CountText, RunTextsAgreeWithTheirCount) {
  // Its function always gives 0.0, so the expected times are fixed at 0:00.
  TRunMeter meter([] { return 0.0; });
  meter.Start(0);
  const struct {
    std::string text, expected;
  } cases[] = {
      {LeftOutLine(1), "1 item deixado de fora."},
      {LeftOutLine(0), "0 itens deixados de fora."},
      {meter.Summary(1, 0, 0, "/x"), "1 ficheiro, 0.0 MB lidos, 0.0 MB escritos, 0:00, /x"},
      {meter.Summary(2, 0, 0, "/x"), "2 ficheiros, 0.0 MB lidos, 0.0 MB escritos, 0:00, /x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace salvor
