// Round trips through the codec across block boundaries and with short reads, and the expander on
// damaged or arbitrary streams.
#include <gtest/gtest.h>

#include <numeric>

#include "compression/LZSS32.h"
#include "tests/support/LzssTestStreams.h"

namespace salvor::lzss::test {
namespace {

class LzssRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LzssStartup()); }
  void TearDown() override { LzssShutdown(); }

  // Compresses and expands with the given read sizes; checks the data comes back and that every
  // write but the last is a full block.
  void ExpectRoundTrip(const std::string& data, int32_t read_chunk = kLzssBlockSize) {
    const TCodecRun packed = RunCompress(data, read_chunk);
    ExpectFullBlocks(packed);
    EXPECT_EQ(packed.output, Compress(data)) << "the stream depends on the read sizes";
    const TCodecRun unpacked = RunExpand(packed.output, read_chunk);
    ExpectFullBlocks(unpacked);
    ASSERT_EQ(data.size(), unpacked.output.size());
    EXPECT_TRUE(data == unpacked.output);
  }

  static void ExpectFullBlocks(const TCodecRun& run) {
    ASSERT_FALSE(run.write_counts.empty());
    for (size_t i = 0; i + 1 < run.write_counts.size(); ++i) {
      EXPECT_EQ(kLzssBlockSize, run.write_counts[i]) << "write " << i;
    }
    EXPECT_LT(run.write_counts.back(), kLzssBlockSize);
  }
};

TEST_F(LzssRoundTripTest, SizesAroundBlockBoundaries) {
  for (size_t size : {31999u, 32000u, 32001u, 64000u, 64001u, 96017u}) {
    SCOPED_TRACE(size);
    ExpectRoundTrip(WordText(size, static_cast<uint32_t>(size)));
    ExpectRoundTrip(RandomBytes(size, static_cast<uint32_t>(size)));
  }
}

TEST_F(LzssRoundTripTest, LargeInputs) {
  ExpectRoundTrip(WordText(400000, 11));
  ExpectRoundTrip(RandomBytes(300000, 12));
  ExpectRoundTrip(CounterText(0, 40000));
}

TEST_F(LzssRoundTripTest, ShortReads) {
  const std::string text = WordText(70000, 5);
  for (int32_t chunk : {1, 7, 17, 4095, 31999}) {
    SCOPED_TRACE(chunk);
    ExpectRoundTrip(text, chunk);
  }
  ExpectRoundTrip(RandomBytes(40000, 6), 7);
}

TEST_F(LzssRoundTripTest, HighlyRepetitiveData) {
  ExpectRoundTrip(std::string(200000, '\0'));
  ExpectRoundTrip(std::string(100001, 'z'));
  std::string pattern;
  for (int i = 0; i < 50000; ++i) pattern += static_cast<char>("xyz"[i % 3]);
  ExpectRoundTrip(pattern);
  std::string ramp(256 * 300, '\0');
  std::iota(ramp.begin(), ramp.end(), 0);
  ExpectRoundTrip(ramp);
}

TEST_F(LzssRoundTripTest, RepetitiveDataCompressesToAboutOneNinth) {
  // Every group of eight 18-byte pairs takes 17 bytes.
  const std::string stream = Compress(std::string(180000, '\0'));
  EXPECT_LT(stream.size(), 180000u * 17 / 144 + 64);
}

TEST_F(LzssRoundTripTest, EveryShortInputOfTwoSymbols) {
  // All inputs of up to 12 bytes over {a, b}: exercises the end-of-input shortening of matches.
  for (int length = 0; length <= 12; ++length) {
    for (int bits = 0; bits < (1 << length); ++bits) {
      std::string data;
      for (int i = 0; i < length; ++i) data += (bits >> i & 1) ? 'b' : 'a';
      ASSERT_EQ(data, Expand(Compress(data))) << data;
    }
  }
}

class LzssCorruptionTest : public LzssRoundTripTest {};

TEST_F(LzssCorruptionTest, ArbitraryBytesAlwaysExpand) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::string garbage = RandomBytes(1 + seed * 997, seed);
    const TCodecRun run = RunExpand(garbage, seed % 3 == 0 ? 7 : kLzssBlockSize);
    EXPECT_LE(run.output.size(), 18 * garbage.size());
  }
}

TEST_F(LzssCorruptionTest, AllPairsGiveEighteenTimesAtMost) {
  // Flag bytes of zero: every unit a pair of the longest length.
  std::string stream;
  for (int g = 0; g < 5000; ++g) {
    stream += '\0';
    for (int u = 0; u < 8; ++u) stream += "\x12\xFF";
  }
  const std::string out = Expand(stream);
  EXPECT_EQ(5000u * 8 * 18, out.size());
  EXPECT_LE(out.size(), 18 * stream.size());
}

TEST_F(LzssCorruptionTest, TruncatedStreamsGiveAPrefix) {
  const std::string text = WordText(50000, 9);
  const std::string stream = Compress(text);
  for (size_t cut : {size_t{1}, size_t{2}, size_t{1000}, stream.size() / 2, stream.size() - 1}) {
    const std::string out = Expand(stream.substr(0, cut));
    ASSERT_LE(out.size(), text.size());
    EXPECT_EQ(text.substr(0, out.size()), out) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace salvor::lzss::test
