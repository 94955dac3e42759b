/*
 * Checks that TVolumeHash gives the same digest as VolumeFileDigest on the same bytes, whatever
 * the order of the writes. It also checks that a flipped bit changes the digest and that missing
 * or repeated bytes throw std::logic_error. Random volumes are written to a temporary directory
 * and read back for comparison.
 */
#include "integrity/Checksum.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/TByteFile.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

std::vector<uint8_t> Bytes(int64_t count, uint32_t seed) {
  // Seeded, so each size always gets the same bytes.
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// The digest of a volume whose bytes from split on are given first, in pieces of piece bytes,
// and those before split last, as the archive writer gives a stream's catalogue.
TDigest SplitDigest(const std::vector<uint8_t>& bytes, int64_t split, int64_t piece) {
  TVolumeHash hash;
  const auto size = static_cast<int64_t>(bytes.size());
  // Bytes from split onward go first and the head last, so a block cut by split is buffered rather
  // than streamed.
  for (int64_t at = split; at < size; at += piece) {
    hash.Write(at, bytes.data() + at, static_cast<size_t>(std::min(piece, size - at)));
  }
  for (int64_t at = 0; at < split; at += piece) {
    hash.Write(at, bytes.data() + at, static_cast<size_t>(std::min(piece, split - at)));
  }
  return hash.Finish(size);
}

TEST(TVolumeHash, GivesTheFileDigestWhateverTheOrderOfTheBytes) {
  const test::TTempDir dir;
  struct Case {
    int64_t size, split, piece;
  };
  // The sizes sit around block edges. A split of 2 MiB - 1 makes block 1's first byte its last
  // one, forcing block 1 to be buffered while block 0 is streamed.
  const Case cases[] = {
      {0, 0, 7},
      {1, 0, 7},
      {kCheckBlockSize - 1, 0, 65536},
      {kCheckBlockSize, 0, 65536},
      {kCheckBlockSize + 1, 100, 65536},
      {3 * kCheckBlockSize + 5, 20, 65536},
      {3 * kCheckBlockSize + 5, kCheckBlockSize + 7, 4099},
      {2 * kCheckBlockSize, 2 * kCheckBlockSize - 1, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " split " + std::to_string(c.split));
    const std::vector<uint8_t> bytes = Bytes(c.size, static_cast<uint32_t>(c.size));
    const std::string name = dir.Path() + "/volume";
    {
      TByteFile file(name, TOpenMode::Create);
      // An empty volume is created but nothing is written to it.
      if (!bytes.empty()) file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // Starts at -1 so that the test can see VolumeFileDigest set the length.
    int64_t length = -1;
    const TDigest on_disk = VolumeFileDigest(name, &length);
    EXPECT_EQ(length, c.size);
    EXPECT_EQ(SplitDigest(bytes, c.split, c.piece), on_disk);
  }
}

TEST(TVolumeHash, DiffersForOneFlippedBit) {
  std::vector<uint8_t> bytes = Bytes(kCheckBlockSize + 300, 5);
  const TDigest before = SplitDigest(bytes, 0, 65536);
  // Flips the first byte, the last byte of block 0 and the final byte, restoring each one
  // afterwards.
  for (const int64_t at : {int64_t{0}, kCheckBlockSize - 1, kCheckBlockSize + 299}) {
    bytes[static_cast<size_t>(at)] ^= 0x10;
    EXPECT_NE(SplitDigest(bytes, 0, 65536), before) << at;
    bytes[static_cast<size_t>(at)] ^= 0x10;
  }
}

TEST(TVolumeHash, RefusesBytesMissingOrGivenTwice) {
  const std::vector<uint8_t> bytes = Bytes(100, 1);
  {
    TVolumeHash hash;
    hash.Write(0, bytes.data(), 50);
    // Bytes 50 to 99 were never given, so Finish must throw.
    EXPECT_THROW(hash.Finish(100), std::logic_error);
  }
  {
    TVolumeHash hash;
    hash.Write(0, bytes.data(), 50);
    // Block 0 is streamed and expects offset 50 next, so a write at 10 is out of order.
    EXPECT_THROW(hash.Write(10, bytes.data(), 5), std::logic_error);
  }
}

}  // namespace
}  // namespace salvor
