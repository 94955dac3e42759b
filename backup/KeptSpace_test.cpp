// The figures of a definition's kept backups: the whole sets in a destination and their sizes
// (damaged and foreign files left out), the most sets a rule keeps, recovery costs and sizes as
// shown.
#include "history/KeptSpace.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "backup/TBackupEngine.h"
#include "platform/FileSystem.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor {
namespace {

class KeptSpaceTest : public test::TBackupTest {
 protected:
  // One run on the given day of March 2026, src/a.txt holding text.
  void RunOn(int day, const std::string& text) {
    test::WriteFile(Src("a.txt"), text);
    test::WriteDefinition(DefinitionFile(), recipe_);
    test::TRecordingView view;
    TBackupEngine engine(view);
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = day;
    tm.tm_hour = 10;
    const int64_t when = timegm(&tm);
    engine.SetHistoryClock([when] { return when; }, UtcCalendar());
    ASSERT_EQ("", RunDefinitionFile(engine));
  }
  int64_t Size(const std::string& name) { return FileSizeOf(Out(name)); }

  test::TDefinitionRecipe recipe_ = [this] {
    test::TDefinitionRecipe r = Recipe();
    r.keep.last = 3;
    // Fixed volumes of 1 KB: each set has two volumes, a check file and a manifest.
    r.options = 2 | 16;
    r.vol_sizes = 1;
    return r;
  }();
};

TEST_F(KeptSpaceTest, CountsTheWholeSetsOfTheDefinitionOnly) {
  // Bytes that do not compress: each run's stream takes two volumes.
  std::string noise;
  uint32_t seed = 777;
  for (int i = 0; i < 1500; ++i) noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  RunOn(1, noise + "1");
  RunOn(2, noise + "second run, a little longer");
  // Garbage under a dated name and another definition's file: neither is a kept set.
  test::WriteFile(Out("COPIA-20260101-100000.ZPV"), std::string(5000, 'x'));
  test::WriteFile(Out("OUTRA.ZPV"), std::string(7000, 'y'));

  const TKeptSpace space = KeptSpaceOf(Out(), "COPIA", UtcCalendar());
  const std::string older = "COPIA-20260301-100000";
  ASSERT_TRUE(FileExists(Out(older + ".002")));
  ASSERT_TRUE(FileExists(Out("COPIA.ZPC")));
  const int64_t newest_archive = Size("COPIA.ZPV") + Size("COPIA.002");
  const int64_t newest = newest_archive + Size("COPIA.ZPC") + Size("COPIA.ZPM");
  const int64_t older_bytes = Size(older + ".ZPV") + Size(older + ".002") + Size(older + ".ZPC") +
                              Size(older + ".ZPM");
  EXPECT_EQ(2, space.sets);
  EXPECT_EQ(newest + older_bytes, space.bytes);
  EXPECT_EQ(newest, space.newest_bytes);
  EXPECT_EQ(newest_archive, space.newest_archive);
}

TEST_F(KeptSpaceTest, NothingToCountGivesZeros) {
  for (const auto& [dir, label] : std::vector<std::pair<std::string, std::string>>{
           {"", "COPIA"}, {Out(), ""}, {Out("nao-existe"), "COPIA"}, {Out(), "COPIA"}}) {
    const TKeptSpace space = KeptSpaceOf(dir, label, UtcCalendar());
    EXPECT_EQ(0, space.sets) << dir << " " << label;
    EXPECT_EQ(0, space.bytes);
    EXPECT_EQ(0, space.newest_bytes);
    EXPECT_EQ(0, space.newest_archive);
  }
}

TEST(KeptSpaceRuleTest, MostKeptSetsCountsTheNewestOnce) {
  const struct {
    TKeepRule rule;
    int64_t sets;
  } cases[] = {
      {{}, 1},
      {{5, 0, 0, 0}, 5},
      {{1, 0, 0, 0}, 1},
      {{0, 7, 0, 0}, 7},
      {{0, 7, 4, 12}, 21},
      {{5, 7, 4, 12}, 25},
      {{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 0, 0},
       2 * int64_t{std::numeric_limits<int32_t>::max()} - 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.sets, MostKeptSets(c.rule)) << c.rule.last << " " << c.rule.daily;
  }
}

TEST(KeptSpaceRuleTest, RuleEstimateIsTheSetTimesTheSetsAndSaturates) {
  const int64_t most = std::numeric_limits<int64_t>::max();
  const struct {
    int64_t set_bytes;
    TKeepRule rule;
    int64_t estimate;
  } cases[] = {
      {600000, {5, 0, 0, 0}, 3000000},
      {600000, {}, 600000},
      {0, {5, 0, 0, 0}, 0},
      {most / 2, {3, 0, 0, 0}, most},
  };
  for (const auto& c : cases) EXPECT_EQ(c.estimate, RuleEstimate(c.set_bytes, c.rule));
}

TEST(KeptSpaceRuleTest, RecoveryCostIsThePercentageRoundedUp) {
  const struct {
    int64_t archive;
    int32_t percent;
    int64_t cost;
  } cases[] = {
      {1000, 5, 50},     {150, 5, 8},    {1000, 0, 0},   {0, 5, 0},
      {1000, 100, 1000}, {1000, 250, 1000}, {1, 1, 1},
      {std::numeric_limits<int64_t>::max(), 100, std::numeric_limits<int64_t>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.cost, RecoveryCost(c.archive, c.percent)) << c.archive << " " << c.percent;
  }
}

TEST(KeptSpaceRuleTest, SpaceTextPicksTheUnit) {
  const struct {
    int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 kB"},           {1, "1 kB"},           {1000, "1 kB"},
      {1001, "2 kB"},        {999000, "999 kB"},    {999001, "1.0 MB"},
      {1250000, "1.3 MB"},   {999949999, "999.9 MB"}, {999950000, "1.0 GB"},
      {1234567890123, "1,234.6 GB"}, {-5, "0 kB"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, SpaceText(c.bytes)) << c.bytes;
}

}  // namespace
}  // namespace salvor
