// The codec's streams held byte for byte against the plain reference coder, on inputs that make
// shallow, deep and degenerate trees.
#include <gtest/gtest.h>

#include "compression/LZSS32.h"
#include "tests/support/LzssReferenceCoder.h"
#include "tests/support/LzssTestStreams.h"
#include "tests/support/LzssTreeSeam.h"

namespace salvor::lzss::test {
namespace {

struct TSample {
  const char* name;
  std::string data;
};

// Every fifth byte of the binary sample is zero; the others are the low byte of (i * 7919) %
// 65521, so i = 1 gives 7919 & 0xFF = 239.
std::vector<TSample> Samples() {
  std::string binary;
  for (int i = 0; i < 30000; ++i) {
    const int v = (i * 7919) % 65521;
    binary += static_cast<char>(i % 5 == 0 ? 0 : v & 0xFF);
  }
  std::string runs;
  // Run i holds 1 + i % 40 copies of 'a' + i % 3; i = 41 gives two bytes of 'c'.
  for (int i = 0; i < 2000; ++i) runs += std::string(1 + i % 40, static_cast<char>('a' + i % 3));
  std::string mixed = WordText(20000, 21) + RandomBytes(5000, 22) + CounterText(500, 2500);
  // Counter runs that overlap: long repeats of strings that sit in deep, often splayed trees.
  std::string overlapping;
  // Consecutive ranges overlap: k = 1 covers 37..337 and k = 2 covers 74..374.
  for (int k = 0; k < 40; ++k) overlapping += CounterText(k * 37, k * 37 + 300);
  return {
      {"CounterText", CounterText(0, 1199)},
      {"LongCounterText", CounterText(0, 9000)},
      {"WordText", WordText(120000, 23)},
      {"Random", RandomBytes(70000, 24)},
      {"Binary", binary},
      {"Runs", runs},
      {"Mixed", mixed},
      {"OverlappingCounters", overlapping},
      {"Zeros", std::string(70000, '\0')},
      {"ShortTail", CounterText(0, 3) + "A000000"},
  };
}

class LzssReferenceTest : public ::testing::Test {
 protected:
  // Reading the counter here clears it, so the first sample's deep-insert count starts from zero.
  void SetUp() override {
    ASSERT_TRUE(LzssStartup());
    TakeDeepInsertCount();
  }
  void TearDown() override {
    // The codec is process-wide, so splaying is turned back on for the tests that follow.
    SetSplayEnabled(true);
    LzssShutdown();
  }
};

// Length of the common prefix: "abc" and "abd" give 2; it equals both sizes only when the strings
// are identical.
size_t FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

TEST_F(LzssReferenceTest, SameStreamAsTheReference) {
  for (const auto& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const TReferenceResult expected = ReferenceCompress(sample.data);
    const std::string stream = Compress(sample.data);
    EXPECT_EQ(expected.stream.size(), stream.size());
    EXPECT_EQ(expected.stream.size(), FirstDifference(expected.stream, stream));
    // The search depth that triggers splaying must match the reference insert for insert.
    EXPECT_EQ(expected.deep_inserts, TakeDeepInsertCount());
    EXPECT_TRUE(sample.data == ReferenceExpand(stream));
    EXPECT_TRUE(sample.data == Expand(stream));
  }
}

TEST_F(LzssReferenceTest, SameStreamAsTheReferenceWithoutSplay) {
  // Without splay the stream is not the valid format, so only the bytes are compared and nothing
  // is expanded.
  SetSplayEnabled(false);
  for (const auto& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const TReferenceResult expected = ReferenceCompress(sample.data, false);
    const std::string stream = Compress(sample.data);
    EXPECT_EQ(expected.stream.size(), FirstDifference(expected.stream, stream));
    EXPECT_EQ(expected.stream.size(), stream.size());
  }
}

TEST_F(LzssReferenceTest, SameOutputAsTheReferenceOnArbitraryStreams) {
  for (uint32_t seed = 100; seed < 120; ++seed) {
    const std::string garbage = RandomBytes(3000 + seed * 101, seed);
    // Arbitrary bytes often end in a cut group or point into the zero history; both expanders must
    // agree there too.
    EXPECT_TRUE(ReferenceExpand(garbage) == Expand(garbage)) << seed;
  }
}

TEST_F(LzssReferenceTest, ReferenceAgreesWithTheKnownCounterStream) {
  // Fixed numbers pin the reference itself, so a change made to both coders alike still shows.
  const TReferenceResult result = ReferenceCompress(CounterText(0, 1199));
  EXPECT_EQ(3904u, result.stream.size());
  EXPECT_EQ(139u, result.deep_inserts);
}

}  // namespace
}  // namespace salvor::lzss::test
