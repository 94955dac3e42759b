// The rate, time left and summary of a run, on a fake clock.
#include "routines/TRunMeter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "routines/TestCatalogue.h"

namespace salvor {
namespace {

TEST(TRunMeter, TextsOfSizesAndTimes) {
  const std::pair<int64_t, const char*> sizes[] = {
      {0, "0.0 MB"}, {49999, "0.0 MB"}, {50000, "0.1 MB"}, {12345678, "12.3 MB"},
      {1234567890123, "1,234,567.9 MB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(MegabytesText(bytes), text) << bytes;
  const std::tuple<double, const char*, const char*> times[] = {
      {0, "0:00", "0 s"},          {4.2, "0:04", "5 s"},          {65, "1:05", "1 min 05 s"},
      {3723, "1:02:03", "1 h 02 min"}, {-3, "0:00", "0 s"}};
  for (const auto& [seconds, clock, duration] : times) {
    EXPECT_EQ(ClockText(seconds), clock) << seconds;
    EXPECT_EQ(DurationText(seconds), duration) << seconds;
  }
}

TEST(TRunMeter, RateAndTimeLeftOnceFivePercentIsDone) {
  double now = 100;
  TRunMeter meter([&now] { return now; });
  meter.Start(100'000'000);
  struct TStep {
    double at;        // seconds since the start
    int64_t done;
    const char* shown;  // nullptr: nothing new to show
  };
  const TStep steps[] = {
      {1, 4'000'000, nullptr},                        // below 5%
      {2, 5'000'000, "2.5 MB/s, faltam 38 s"},       // 95 MB at 2.5 MB/s
      {2.3, 6'000'000, nullptr},                      // less than half a second later
      {10, 50'000'000, "5.0 MB/s, faltam 10 s"},
      {30, 99'000'000, "3.3 MB/s, faltam 1 s"},
  };
  for (const TStep& step : steps) {
    now = 100 + step.at;
    const std::optional<std::string> shown = meter.Advance(step.done);
    if (step.shown) {
      ASSERT_TRUE(shown.has_value()) << step.at;
      EXPECT_EQ(*shown, step.shown);
    } else {
      EXPECT_FALSE(shown.has_value()) << step.at;
    }
  }
  EXPECT_EQ(meter.Summary(1234, 99'000'000, 37'000'000, "/copias/FOTOS.ZPV"),
            "1,234 ficheiros, 99.0 MB lidos, 37.0 MB escritos (37%), 0:30, /copias/FOTOS.ZPV");
  EXPECT_EQ(meter.Summary(1, 0, 0, "/x"), "1 ficheiro, 0.0 MB lidos, 0.0 MB escritos, 0:30, /x");
  EXPECT_EQ(LeftOutLine(1), "1 item deixado de fora.");
  EXPECT_EQ(LeftOutLine(2), "2 itens deixados de fora.");
  EXPECT_EQ(LeftOutLine(1234), "1,234 itens deixados de fora.");
  meter.Start(0);  // nothing to measure: no rate
  now += 5;
  EXPECT_FALSE(meter.Advance(0).has_value());
  EXPECT_EQ(meter.RateText(), "");
}

// In another language the whole line is the catalogue's, the counts and sizes put into it as in
// Portuguese and the words agreeing with the count.
TEST(TRunMeter, TextsInTheLanguageOfTheCatalogue) {
  const test::TTestCatalogue english({
      {"TRunMeter", "%1, %2 lidos, %3 escritos%4, %5, %6", "%1, %2 read, %3 written%4, %5, %6"},
      {"TRunMeter", "ficheiro", "file"},
      {"TRunMeter", "ficheiros", "files"},
      {"TRunMeter", "%1 MB/s, faltam %2", "%1 MB/s, %2 left"},
      {"TRunMeter", "item deixado de fora.", "item left out."},
      {"TRunMeter", "itens deixados de fora.", "items left out."},
  });
  double now = 100;
  TRunMeter meter([&now] { return now; });
  meter.Start(100'000'000);
  now = 102;
  EXPECT_EQ(meter.Advance(5'000'000).value_or(""), "2.5 MB/s, 38 s left");
  now = 130;
  const std::pair<std::string, std::string> cases[] = {
      {meter.Summary(1234, 99'000'000, 37'000'000, "/copias/FOTOS.ZPV"),
       "1,234 files, 99.0 MB read, 37.0 MB written (37%), 0:30, /copias/FOTOS.ZPV"},
      {meter.Summary(1, 0, 0, "/x"), "1 file, 0.0 MB read, 0.0 MB written, 0:30, /x"},
      {LeftOutLine(1), "1 item left out."},
      {LeftOutLine(1234), "1,234 items left out."},
  };
  for (const auto& [shown, text] : cases) EXPECT_EQ(shown, text);
}

// The ratio only where it says how the data compressed: not for a tiny input, whose archive is
// mostly its header, nor where the sizes are beyond anything the codec writes.
TEST(TRunMeter, RatioShownOnlyWhenItMeansSomething) {
  const struct {
    const char* what;
    int64_t read, written;
    const char* shown;
  } cases[] = {
      {"nothing read", 0, 0, ""},
      {"ten bytes and their header", 10, 568, ""},
      {"just below the least measured", 64 * 1024 - 1, 30000, ""},
      {"the least measured", 64 * 1024, 32768, " (50%)"},
      {"a backup that compressed", 99'000'000, 37'000'000, " (37%)"},
      {"a backup that did not", 1'000'000, 1'125'000, " (113%)"},
      {"a restore that expanded", 1'000'000, 8'000'000, " (800%)"},
      {"the most the ratio can be", 100'000, 1'000'000, " (1000%)"},
      {"a record larger than its stream", 140'000, 10'000'000'000, ""},
      {"sizes near the 64-bit limit", 100'000, INT64_MAX, ""},
      {"a negative written size", 100'000, -5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RatioText(c.read, c.written), c.shown);
  }
  TRunMeter meter([] { return 0.0; });
  meter.Start(0);
  EXPECT_EQ(meter.Summary(1, 10, 568, "/c/A.ZPV"),
            "1 ficheiro, 0.0 MB lidos, 0.0 MB escritos, 0:00, /c/A.ZPV");
}

}  // namespace
}  // namespace salvor
