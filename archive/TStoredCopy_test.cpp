// A job's stored copy: memory up to its limit, then a nameless temporary file.
#include "archive/TStoredCopy.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

class StoredCopyTest : public TBackupTest {};

TEST_F(StoredCopyTest, GivesBackEveryByteInOrderWithinOrBeyondItsMemory) {
  struct TCase {
    int64_t limit;
    std::vector<int32_t> appends;
    bool spilled;
  };
  const TCase cases[] = {
      {1000, {}, false},
      {1000, {1000}, false},
      {1000, {999, 2}, true},
      {100, {32000, 32000, 7}, true},
      {200000, {32000, 32000, 32000, 32000, 32000, 32000, 32000}, true},
      {4 * 1024 * 1024, {32000, 32000, 32000, 5}, false},
  };
  // A fixed seed gives the same bytes on every run.
  std::mt19937 gen(5);
  for (const TCase& c : cases) {
    TStoredCopy copy(c.limit);
    std::string expected;
    for (const int32_t n : c.appends) {
      std::string bytes(static_cast<size_t>(n), '\0');
      for (auto& b : bytes) b = static_cast<char>(gen() & 0xFF);
      copy.Append(reinterpret_cast<const uint8_t*>(bytes.data()), n);
      expected += bytes;
    }
    const std::string context = "limit " + std::to_string(c.limit) + ", " +
                                std::to_string(expected.size()) + " bytes";
    EXPECT_EQ(copy.Spilled(), c.spilled) << context;
    EXPECT_EQ(copy.Size(), static_cast<int64_t>(expected.size())) << context;
    std::string got;
    for (int pass = 0; pass < 2; ++pass) {  // read twice: the copy is not used up
      got.clear();
      copy.ForEachChunk([&](const char* bytes, size_t count) {
        EXPECT_LE(count, 65536u);
        EXPECT_GT(count, 0u);
        got.append(bytes, count);
      });
      EXPECT_TRUE(got == expected) << context << ", pass " << pass;
    }
    // The spilled copies are still open here, yet Tmp() lists nothing.
    EXPECT_TRUE(ListDir(Tmp()).empty()) << context << ": the temporary file has no name";
  }
}

TEST_F(StoredCopyTest, CopiesSharingABudgetSpillOnceItIsSpentAndGiveItBackWhenTheyGo) {
  TCopyShare share;
  share.memory_left = 1000;
  const std::string bytes(700, 'x');
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  {
    TStoredCopy first(4096, &share);
    first.Append(data, 700);
    EXPECT_FALSE(first.Spilled());
    // The first copy reserved its 700 bytes, leaving 300.
    EXPECT_EQ(share.memory_left.load(), 300);
    {
      TStoredCopy second(4096, &share);
      second.Append(data, 200);
      EXPECT_FALSE(second.Spilled());
      // 200 bytes are asked for with 100 left, so ReserveMemory fails and the 200 already in
      // memory go to the file along with these 200.
      second.Append(data, 200);  // 100 left: the whole copy goes to its file
      EXPECT_TRUE(second.Spilled());
      EXPECT_EQ(share.memory_left.load(), 300) << "the spilled copy's memory went back";
      EXPECT_EQ(share.spilled.load(), 400) << "what was in memory is counted on disk too";
      std::string got;
      second.ForEachChunk([&](const char* b, size_t n) { got.append(b, n); });
      EXPECT_EQ(got, std::string(400, 'x'));
    }
    EXPECT_EQ(share.memory_left.load(), 300);
    EXPECT_EQ(share.spilled.load(), 0) << "the file went with its copy";
    // Its first 250 bytes are reserved (50 left); the next append passes its limit of 400, spills
    // 500 bytes and gives the 250 back.
    TStoredCopy third(400, &share);  // its own limit still holds within the budget
    third.Append(data, 250);
    third.Append(data, 250);
    EXPECT_TRUE(third.Spilled());
    TStoredCopy fourth(100, &share);
    // 150 is already beyond its limit of 100, so it spills without reserving: 500 + 150 = 650 on
    // disk.
    fourth.Append(data, 150);
    EXPECT_EQ(share.spilled.load(), 650);
  }
  // Leaving the block destroys the other three copies, and the first gives back its 700.
  EXPECT_EQ(share.memory_left.load(), 1000) << "every copy gave back what it took";
  EXPECT_EQ(share.spilled.load(), 0);
  EXPECT_EQ(share.peak_spilled.load(), 650) << "the third and the fourth at once";
}

TEST_F(StoredCopyTest, ATemporaryFileThatCannotBeMadeIsAFileErrorNamingTheDirectory) {
  // Only the opening of files under Tmp() is made to fail.
  FaultPlan().fail_open_matching = Tmp();
  TStoredCopy copy(10);
  const uint8_t bytes[16] = {};
  // 10 bytes with limit 10 stay in memory; the eleventh byte is the one that opens the temporary
  // file.
  copy.Append(bytes, 10);
  try {
    copy.Append(bytes, 1);
    FAIL() << "the copy went on in memory";
  } catch (const TFileError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
    EXPECT_EQ(e.FileName().rfind(Tmp(), 0), 0u) << e.FileName();
  }
}

}  // namespace
}  // namespace salvor::test
