// The stream bytes of the codec for small and known inputs, and its life cycle.
#include "compression/LZSS32.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/LzssTestStreams.h"
#include "tests/support/LzssTreeSeam.h"

namespace salvor::lzss::test {
namespace {

// Each test starts the codec with splay on and drains the deep-insert count, so counts measure
// only that test. TearDown turns splay back on before shutting the codec down.
class LzssCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LzssStartup());
    SetSplayEnabled(true);
    TakeDeepInsertCount();
  }
  void TearDown() override {
    SetSplayEnabled(true);
    LzssShutdown();
  }
};

struct TVector {
  const char* name;
  std::string input;
  std::string stream;
};

// Each vector is checked both ways: compressed to its stream and expanded back to its input.
class LzssVectorTest : public LzssCodecTest, public ::testing::WithParamInterface<TVector> {};

TEST_P(LzssVectorTest, CompressesToTheKnownStream) {
  // Comparing as hex shows the differing bytes readably when a test fails.
  EXPECT_EQ(Hex(GetParam().stream), Hex(Compress(GetParam().input)));
}

TEST_P(LzssVectorTest, ExpandsBackToTheInput) {
  EXPECT_EQ(Hex(GetParam().input), Hex(Expand(GetParam().stream)));
}

// The name lambda gives each instantiated test its vector's name.
INSTANTIATE_TEST_SUITE_P(
    Known, LzssVectorTest,
    ::testing::Values(TVector{"Empty", "", ""}, TVector{"OneLetter", "a", "\x01\x61"},
                      TVector{"ThreeLetters", "abc", "\x07\x61\x62\x63"},
                      // Eight literals fill a group: the stream ends with a lone flag byte.
                      TVector{"EightLetters", "abcdefgh",
                              std::string(1, '\xFF') + "abcdefgh" + std::string(1, '\0')},
                      // A pair at 4060 copies zeros of the initial ring.
                      TVector{"FourZeros", std::string(4, '\0'), std::string("\x00\xDC\xF1", 3)},
                      // A pair at 4078 that copies the byte it is writing.
                      TVector{"TenLetters", std::string(10, 'a'), "\x01\x61\xEE\xF6"},
                      TVector{"RepeatedAbc", "abcabcabcabc", "\x07\x61\x62\x63\xEE\xF6"}),
    [](const auto& info) { return std::string(info.param.name); });

// The write callback is called once with 0 even when nothing is pending, in both directions.
TEST_F(LzssCodecTest, EmptyInputWritesOnceWithZero) {
  const TCodecRun run = RunCompress("");
  EXPECT_EQ(std::vector<int32_t>{0}, run.write_counts);
  const TCodecRun back = RunExpand("");
  EXPECT_EQ(std::vector<int32_t>{0}, back.write_counts);
}

TEST_F(LzssCodecTest, CounterTextIsSplayedAtThirtyLevels) {
  const std::string text = CounterText(0, 1199);
  ASSERT_EQ(9600u, text.size());
  const std::string stream = Compress(text);
  // The stream size, its first twelve bytes and the deep-insert count are all pinned. A change in
  // how the trees are kept shows up here.
  EXPECT_EQ(3904u, stream.size());
  EXPECT_EQ("53 41 30 EF F3 EE F4 31 EE F4 32 EE", Hex(stream.substr(0, 12)));
  EXPECT_EQ(139u, TakeDeepInsertCount());
  EXPECT_EQ(text, Expand(stream));
}

// With splay off the stream keeps the same size, but from some byte on it picks other match
// positions. It still expands back to the text.
TEST_F(LzssCodecTest, CounterTextWithoutSplayPicksOtherPositions) {
  const std::string text = CounterText(0, 1199);
  const std::string splayed = Compress(text);
  SetSplayEnabled(false);
  const std::string plain = Compress(text);
  SetSplayEnabled(true);
  ASSERT_EQ(splayed.size(), plain.size());
  size_t first_difference = 0;
  while (first_difference < plain.size() && plain[first_difference] == splayed[first_difference]) {
    ++first_difference;
  }
  EXPECT_EQ(1971u, first_difference);
  EXPECT_EQ(text, Expand(plain));
}

// A truncated stream expands without error up to its last complete unit.
TEST_F(LzssCodecTest, StreamCutInsideAPairEndsAtThePreviousUnit) {
  // 01 61 EE F6: a literal, then a pair; keep only the pair's first byte.
  EXPECT_EQ("a", Expand("\x01\x61\xEE"));
  // A group flag alone, and a flag with a literal missing.
  EXPECT_EQ("", Expand("\x01"));
  EXPECT_EQ("abc", Expand(std::string(1, '\xFF') + "abc"));
}

// A large random stream in between leaves no ring or tree state behind, so the same text
// compresses the same way again.
TEST_F(LzssCodecTest, ResetClearsEverythingBetweenStreams) {
  const std::string text = CounterText(0, 300);
  const std::string first = Compress(text);
  Compress(RandomBytes(50000, 7));
  EXPECT_EQ(first, Compress(text));
}

// A second Startup returns true and leaves the codec working.
TEST_F(LzssCodecTest, StartupTwiceKeepsTheBuffers) {
  EXPECT_TRUE(LzssStartup());
  EXPECT_EQ("\x01\x61", Compress("a"));
}

// The read throws on its second call, mid-stream. The exception passes out of LzssCompress, and
// the helpers' next reset makes the codec give the same stream as before.
TEST_F(LzssCodecTest, ThrowingReadPassesOutAndResetRecovers) {
  const std::string text = WordText(100000, 3);
  int calls = 0;
  LzssResetStream(
      [&](uint8_t* block) -> int32_t {
        if (++calls == 2) throw std::runtime_error("read failed");
        std::fill(block, block + kLzssBlockSize, 'x');
        return kLzssBlockSize;
      },
      [](const uint8_t*, int32_t) {});
  EXPECT_THROW(LzssCompress(), std::runtime_error);
  const std::string stream = Compress(text);
  EXPECT_EQ(stream, Compress(text, 7));
  EXPECT_EQ(text, Expand(stream));
}

// The write throws during expansion. Expanding and compressing afterwards still give the right
// results.
TEST_F(LzssCodecTest, ThrowingWritePassesOutAndResetRecovers) {
  const std::string text = WordText(100000, 4);
  const std::string stream = Compress(text);
  LzssResetStream(
      [&](uint8_t* block) -> int32_t {
        std::copy(stream.begin(), stream.begin() + 20000, block);
        return 20000;
      },
      [](const uint8_t*, int32_t) { throw std::runtime_error("write failed"); });
  EXPECT_THROW(LzssExpand(), std::runtime_error);
  EXPECT_EQ(text, Expand(stream));
  EXPECT_EQ(stream, Compress(text));
}

// A read count above kLzssBlockSize or below 0 raises std::length_error in either direction.
TEST_F(LzssCodecTest, ReadCountOutOfRangeIsRefused) {
  LzssResetStream([](uint8_t*) { return kLzssBlockSize + 1; }, [](const uint8_t*, int32_t) {});
  EXPECT_THROW(LzssCompress(), std::length_error);
  LzssResetStream([](uint8_t*) { return -1; }, [](const uint8_t*, int32_t) {});
  EXPECT_THROW(LzssExpand(), std::length_error);
}

// This test is outside the fixture, so it shuts the codec down first and again at its end.
// ResetStream without Startup throws std::logic_error, and Startup makes the codec usable again.
TEST(LzssLifeCycle, UseBeforeStartupIsRefused) {
  LzssShutdown();
  EXPECT_THROW(LzssResetStream([](uint8_t*) { return 0; }, [](const uint8_t*, int32_t) {}),
               std::logic_error);
  ASSERT_TRUE(LzssStartup());
  EXPECT_EQ("\x01\x61", Compress("a"));
  LzssShutdown();
}

}  // namespace
}  // namespace salvor::lzss::test
