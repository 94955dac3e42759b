// A stream sealed by the sealer (a batch ahead of its reader) or as it is written (its first bytes
// written last), and read back by the archive reader (which opens the chunks after those it reads
// on a thread of its own): the same bytes whatever the lengths, the read sizes and the order, and
// damage found where it lies, never before.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "archive/SealedHeader.h"
#include "archive/SealingWriter.h"
#include "archive/SetKeys.h"
#include "archive/StreamSealer.h"
#include "archive/TArchiveReader.h"
#include "crypto/ChunkCipher.h"
#include "integrity/Checksum.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

constexpr int64_t kChunk = 65536;
constexpr int64_t kSealedChunk = kChunk + static_cast<int64_t>(kChunkTagBytes);

std::string RandomBytes(size_t length, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string bytes(length, '\0');
  for (auto& b : bytes) b = static_cast<char>(gen() & 0xFF);
  return bytes;
}

TSecretBytes TestKey() {
  TSecretBytes key(32);
  for (size_t i = 0; i < key.Size(); ++i) key.Data()[i] = static_cast<uint8_t>(i * 13 + 5);
  return key;
}

class SealedStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { RememberDataKey(key_); }
  void TearDown() override { ForgetDataKeys(); }

  // The plain stream in a file, and its header (plain_length may claim more than the file has).
  TSealedHeader Header(int64_t plain_length) const {
    return NewSealedHeader(plain_length, 107, "00112233445566778899aabbccddeeff", KeyIdOf(key_));
  }
  // The sealed bytes of plain under header, read from the sealer step bytes at a time.
  std::string Seal(const std::string& plain, const TSealedHeader& header, int64_t step) {
    WriteFile(dir_ / "plain", plain);
    TByteFile file(dir_ / "plain", TOpenMode::Read);
    TStreamSealer sealer(file, key_, header);
    std::string sealed(static_cast<size_t>(sealer.Length()), '\0');
    for (int64_t at = 0; at < sealer.Length(); at += step) {
      const int64_t n = std::min(step, sealer.Length() - at);
      sealer.Read(sealed.data() + at, static_cast<int32_t>(n));
    }
    return sealed;
  }
  std::string SealToFile(const std::string& plain) {
    const std::string name = dir_ / "S.ZPV";
    WriteFile(name, Seal(plain, Header(static_cast<int64_t>(plain.size())), 1 << 20));
    return name;
  }

  TSecretBytes key_ = TestKey();
  TTempDir dir_;
};

TEST_F(SealedStreamTest, SealsTheSameBytesWhateverTheReadSizeAndReadsThemBack) {
  const struct {
    int64_t length;
    std::vector<int64_t> steps;  // read sizes besides the whole at once
  } cases[] = {
      {1, {1}},
      {kChunk - 1, {7, kSealedChunk}},
      {kChunk, {65552, 100000}},
      {kChunk + 1, {3333, kSealedChunk + 1}},
      {32 * kChunk, {kSealedChunk, 1 << 20}},      // one whole batch
      {32 * kChunk + 1, {kSealedChunk - 1, 99991}},  // a batch and a byte
      {70 * kChunk + 123, {1 << 20, 4096}},         // three batches, the last short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string plain = RandomBytes(static_cast<size_t>(c.length), 7);
    const TSealedHeader header = Header(c.length);
    const std::string whole = Seal(plain, header, SealedLength(c.length, kChunk));
    ASSERT_EQ(static_cast<int64_t>(whole.size()), SealedLength(c.length, kChunk));
    for (const int64_t step : c.steps) EXPECT_TRUE(Seal(plain, header, step) == whole) << step;
    WriteFile(dir_ / "S.ZPV", whole);
    TArchiveReader reader(dir_ / "S.ZPV");
    ASSERT_TRUE(reader.Sealed());
    std::string back(plain.size(), '\0');
    reader.Read(back.data(), static_cast<int64_t>(back.size()));
    EXPECT_TRUE(back == plain);
  }
}

TEST_F(SealedStreamTest, AStreamShorterThanItsHeaderSaysFailsTheRead) {
  const struct {
    int64_t claimed;
    int64_t held;
  } cases[] = {
      {kChunk, kChunk - 1},            // the last byte missing
      {64 * kChunk, 33 * kChunk},      // the second batch short
      {100 * kChunk, 10 * kChunk},     // the first batch short, more asked for after
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    WriteFile(dir_ / "plain", RandomBytes(static_cast<size_t>(c.held), 3));
    TByteFile file(dir_ / "plain", TOpenMode::Read);
    TStreamSealer sealer(file, key_, Header(c.claimed));
    std::vector<char> buffer(1 << 20);
    bool failed = false;
    try {
      for (int64_t rest = sealer.Length(); rest > 0;) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(rest, 1 << 20));
        sealer.Read(buffer.data(), n);
        rest -= n;
      }
    } catch (const TFileError&) {
      failed = true;
    }
    EXPECT_TRUE(failed);
  }
}

TEST_F(SealedStreamTest, ReadsInAnyOrderGiveTheStreamsBytes) {
  const std::string plain = RandomBytes(static_cast<size_t>(90 * kChunk + 17), 11);
  const std::string name = SealToFile(plain);
  // (position, count) reads: in order in odd sizes, stepping back to earlier chunks as a reader
  // of shared contents does, jumping ahead past the chunks being opened, and backwards.
  std::vector<std::pair<int64_t, int64_t>> reads;
  for (int64_t at = 0; at < 40 * kChunk; at += 40000) reads.emplace_back(at, 40000);
  reads.emplace_back(3 * kChunk + 5, 2 * kChunk);
  reads.emplace_back(41 * kChunk, 10);
  reads.emplace_back(75 * kChunk - 3, 6);
  for (int64_t at = 60 * kChunk; at < static_cast<int64_t>(plain.size()); at += 3 * kChunk) {
    reads.emplace_back(at, std::min<int64_t>(3 * kChunk, static_cast<int64_t>(plain.size()) - at));
  }
  for (int64_t k = 89; k >= 0; k -= 7) reads.emplace_back(k * kChunk, 100);
  TArchiveReader reader(name);
  for (const auto& [at, count] : reads) {
    std::string back(static_cast<size_t>(count), '\0');
    reader.Seek(at);
    reader.Read(back.data(), count);
    ASSERT_TRUE(back == plain.substr(static_cast<size_t>(at), static_cast<size_t>(count)))
        << at << " " << count;
  }
}

TEST_F(SealedStreamTest, DamageIsFoundWhereItLiesAndNotBefore) {
  const int64_t chunks = 100;
  const std::string plain = RandomBytes(static_cast<size_t>(chunks * kChunk - 99), 5);
  const struct {
    int64_t chunk;  // the chunk whose byte is flipped
    bool cut;       // or the file cut in the middle of it
  } cases[] = {{0, false}, {1, false}, {20, false}, {47, false}, {99, false}, {33, true}, {80, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.chunk) + (c.cut ? " cut" : " flipped"));
    const std::string name = SealToFile(plain);
    std::string bytes = ReadFile(name);
    const size_t at = static_cast<size_t>(kSealedHeaderBytes + c.chunk * kSealedChunk + 1000);
    if (c.cut) {
      bytes.resize(at);
    } else {
      bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    }
    WriteFile(name, bytes);
    TArchiveReader reader(name);
    // Everything before the damaged chunk reads, in reads that cross chunks.
    const int64_t good = c.chunk * kChunk;
    std::string back(static_cast<size_t>(good), '\0');
    for (int64_t done = 0; done < good;) {
      const int64_t n = std::min<int64_t>(good - done, 50000);
      reader.Read(back.data() + done, n);
      done += n;
    }
    EXPECT_TRUE(back == plain.substr(0, static_cast<size_t>(good)));
    std::string message;
    try {
      char byte = 0;
      reader.Read(&byte, 1);
    } catch (const TFileError& error) {
      message = std::string(error.what()) + " " + error.FileName();
    } catch (const TSalvorError& error) {
      message = error.what();
    }
    EXPECT_NE(message.find("S.ZPV"), std::string::npos) << message;
    if (!c.cut) {
      EXPECT_NE(message.find(std::to_string(kSealedHeaderBytes + c.chunk * kSealedChunk)),
                std::string::npos)
          << message;
    }
  }
}

// Writes plain through a sealing writer as the archive writer does: from held on in pieces of
// step bytes, then the first held bytes last; reads some written bytes back on the way.
TSealedHeader SealAsWritten(const std::string& name, const TSecretBytes& key,
                            const std::string& plain, int64_t held, int64_t step) {
  TByteFile file(name, TOpenMode::Create);
  TSealedHeader header =
      NewSealedHeader(1, 107, "00112233445566778899aabbccddeeff", KeyIdOf(key));
  header.plain_length = 0;
  TSealingWriter writer(file, key, header, held);
  const auto length = static_cast<int64_t>(plain.size());
  const int64_t start = std::min(held, length);
  for (int64_t at = start; at < length; at += step) {
    const int64_t n = std::min(step, length - at);
    writer.Write(at, plain.data() + at, n);
    // An earlier stretch back (a file stored once already is compared with its copy).
    const int64_t back = std::max(start, at - 3 * kChunk - 5);
    std::string read(static_cast<size_t>(at + n - back), '\0');
    writer.Read(back, read.data(), static_cast<int64_t>(read.size()));
    EXPECT_TRUE(read == plain.substr(static_cast<size_t>(back), read.size())) << back;
  }
  writer.Write(0, plain.data(), start);
  const TSealedHeader done = writer.Finish(length);
  file.Close();
  EXPECT_EQ(FileSizeOf(name), writer.Length());
  EXPECT_EQ(VolumeFileDigest(name), writer.Digest());
  return done;
}

TEST_F(SealedStreamTest, AStreamSealedAsWrittenReadsBackWhateverItsShape) {
  const struct {
    const char* what;
    int64_t length;
    int64_t held;
    int64_t step;
  } cases[] = {
      {"within the held bytes", 3000, 5000, 1000},
      {"the held bytes exactly", 2 * kChunk, 2 * kChunk, 4096},
      {"a chunk past them, in small writes", 3 * kChunk, kChunk - 10, 777},
      {"ending on a chunk's end", 20 * kChunk, 300, kChunk},
      {"ending a byte into a chunk", 20 * kChunk + 1, 300, 50000},
      {"long, in large writes", 75 * kChunk + 99, 70000, 1 << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plain = RandomBytes(static_cast<size_t>(c.length), 21);
    const std::string name = dir_ / "S.ZPV";
    const TSealedHeader header = SealAsWritten(name, key_, plain, c.held, c.step);
    EXPECT_EQ(header.plain_length, c.length);
    EXPECT_EQ(header.format, 2);
    TArchiveReader reader(name);
    std::string back(plain.size(), '\0');
    reader.Read(back.data(), static_cast<int64_t>(back.size()));
    EXPECT_TRUE(back == plain);
  }
}

TEST_F(SealedStreamTest, AChangedLengthInTheHeaderNamesTheHeadersFile) {
  const std::string plain = RandomBytes(static_cast<size_t>(5 * kChunk + 7), 8);
  const std::string name = dir_ / "S.ZPV";
  for (const int64_t change : {int64_t{1}, int64_t{-1}, kChunk, -kChunk, int64_t{-7}}) {
    SCOPED_TRACE(change);
    SealAsWritten(name, key_, plain, 400, 9000);
    std::string bytes = ReadFile(name);
    std::optional<TSealedHeader> header = DecodeSealedHeader(bytes);
    ASSERT_TRUE(header);
    header->plain_length += change;
    bytes.replace(0, static_cast<size_t>(kSealedHeaderBytes), EncodeSealedHeader(*header));
    WriteFile(name, bytes);
    std::string message;
    try {
      TArchiveReader reader(name);
      std::string back(plain.size(), '\0');
      reader.Read(back.data(), static_cast<int64_t>(back.size()));
    } catch (const TSalvorError& error) {
      message = error.what();
    }
    EXPECT_NE(message.find(name + ": o cabeçalho da cópia cifrada foi alterado"),
              std::string::npos)
        << message;
  }
}

TEST_F(SealedStreamTest, ASealingWriterRefusesWritesOutOfOrder) {
  TByteFile file(dir_ / "S.ZPV", TOpenMode::Create);
  TSealedHeader header = Header(1);
  header.plain_length = 0;
  TSealingWriter writer(file, key_, header, 100);
  const std::string bytes = RandomBytes(3 * kChunk, 2);
  writer.Write(kChunk, bytes.data(), kChunk);
  EXPECT_THROW(writer.Write(kChunk + kChunk / 2, bytes.data(), 10), TSalvorError);  // behind
  EXPECT_THROW(writer.Write(3 * kChunk, bytes.data(), 10), TSalvorError);           // a gap
  EXPECT_THROW(writer.Finish(3 * kChunk), TSalvorError);  // not what was written
}

}  // namespace
}  // namespace salvor::test
