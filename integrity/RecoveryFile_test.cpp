// The recovery file's shape and header: the code covers one run of damage up to its percentage,
// and a file that is empty, cut short, another file or hostile is refused naming it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "archive/ArchiveFormat.h"
#include "integrity/RecoveryEncoder.h"
#include "integrity/RecoveryFile.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

// For each length and percentage, checks the shape's invariants. It also checks that a damage run
// of the percentage's size, tried at four starts, touches at most m blocks of any one stripe.
TEST(RecoveryShapeTest, EveryStripeLosesAtMostItsParityToOneRunWithinThePercentage) {
  struct Case {
    int64_t length;
    int32_t percent;
  };
  const Case cases[] = {{1, 5},         {4096, 5},      {4097, 1},          {1000000, 15},
                        {1024000, 10},  {33554432, 5},  {33554432, 100},    {int64_t{7} << 30, 3},
                        {123456789, 1}, {65536000, 50}, {int64_t{1} << 40, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, " + std::to_string(c.percent) + "%");
    const TRecoveryShape shape = RecoveryShapeFor(c.length, c.percent);
    // Expected N; every case has a length of at least one byte, so this agrees with the shape's
    // minimum of one block.
    const int64_t blocks = (c.length + 4095) / 4096;
    EXPECT_EQ(shape.blocks, blocks);
    EXPECT_LE(shape.data + shape.parity, 255);
    EXPECT_GE(shape.data * shape.stripes, blocks);
    // Since (k - 1) * S falls short of N, position k - 1 holds at least one real block in some
    // stripe.
    EXPECT_LT((shape.data - 1) * shape.stripes, blocks);  // no stripe position wholly beyond
    // A run of length * percent / 100 bytes anywhere: the blocks it touches, spread over the
    // stripes, take at most ceil(count / S) of any one.
    const int64_t run = c.length * c.percent / 100;
    for (const int64_t start : {int64_t{0}, int64_t{1}, c.length / 3 + 4095, c.length - run}) {
      if (run == 0 || start + run > c.length) continue;
      // Blocks the run spans; e.g. start 1 with a run of 4096 bytes touches blocks 0 and 1, so 2.
      const int64_t touched = (start + run - 1) / 4096 - start / 4096 + 1;
      // Consecutive blocks go to consecutive stripes, so a run of touched blocks puts at most
      // ceil(touched / S) into any one stripe.
      EXPECT_LE((touched + shape.stripes - 1) / shape.stripes, shape.parity) << start;
    }
  }
}

class RecoveryHeaderTest : public ::testing::Test {
 protected:
  // Seed 5 makes the stream the same on every run. 300000 bytes in volumes of 200000 and 100000 at
  // 10% give k = 74, m = 10, S = 1 and a file of 42424 bytes.
  void SetUp() override {
    std::mt19937 random(5);
    std::string stream(300000, '\0');
    for (char& c : stream) c = static_cast<char>(random());
    WriteFile(At("A.ZPV"), stream.substr(0, 200000));
    WriteFile(At("A.002"), stream.substr(200000));
    TStreamParts parts({At("A.ZPV"), At("A.002")}, {200000, 100000}, true);
    TArchiveIdentity identity;
    identity.version = kArchiveVersion103;
    identity.label = "COPIA\0\0\0";
    identity.volume_count = 2;
    identity.cat_size = 60;
    identity.total_length = 300000;
    TByteFile out(At("A.ZPR"), TOpenMode::Create);
    WriteRecoveryFile(parts, identity, 10, out);
    out.Close();
    bytes_ = ReadFile(At("A.ZPR"));
  }
  std::string At(const std::string& name) const { return dir_ / name; }

  TTempDir dir_;
  std::string bytes_;
};

// Decodes bytes as the file name would be, and checks its table: the error's text, "" when none.
std::string Refusal(const std::string& bytes, const std::string& name) {
  // A read outside bytes is recorded as a test failure, so every refusal below also shows that
  // decoding never reads past the file it was given.
  const TReadAt read = [&](int64_t offset, char* out, size_t count) {
    if (offset < 0 || static_cast<size_t>(offset) + count > bytes.size()) {
      ADD_FAILURE() << "read past the file: " << offset << " + " << count;
      return;
    }
    std::copy(bytes.begin() + offset, bytes.begin() + offset + static_cast<int64_t>(count), out);
  };
  try {
    const TRecoveryHeader header =
        DecodeRecoveryHeader(read, static_cast<int64_t>(bytes.size()), name);
    CheckRecoveryTable(header, read, name);
    return "";
  } catch (const TRecoveryFileError& error) {
    return error.what();
  }
}

// Overwrites with.size() bytes starting at at and keeps the length, so the copy's size still
// matches its header.
std::string Patched(std::string bytes, size_t at, const std::string& with) {
  bytes.replace(at, with.size(), with);
  return bytes;
}

std::string Int32Bytes(int32_t value) {
  std::string out;
  PutInt32(out, value);
  return out;
}

std::string Int64Bytes(int64_t value) {
  std::string out;
  PutInt64(out, value);
  return out;
}

TEST_F(RecoveryHeaderTest, RefusesEveryFileItCannotTrustNamingIt) {
  // The untouched file must pass before any patched copy is judged.
  ASSERT_EQ(Refusal(bytes_, "A.ZPR"), "");
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  // Offsets follow the fixed part: 8 format version, 24 volume count, 60 block size, 68 m, 72
  // percent, 76 S, 84 the header's volume count, 88 and 96 the two lengths, 104 bytes of header in
  // all. Both counts go to INT32_MAX so that case reaches the size bound, not the mismatch; byte
  // 200 lies in the table, bytes 104 to 1448.
  const Case cases[] = {
      {"empty", "", "está vazio"},
      {"a few bytes", bytes_.substr(0, 10), "termina antes do fim"},
      {"header only", bytes_.substr(0, 104), "termina antes do fim"},
      {"one byte short", bytes_.substr(0, bytes_.size() - 1), "termina antes do fim"},
      {"one byte more", bytes_ + "x", "bytes a mais no fim"},
      {"another file", Patched(bytes_, 0, "ZPCK0001"), "não é um ficheiro de recuperação"},
      {"unknown version", Patched(bytes_, 8, Int32Bytes(2)), "versão desconhecida"},
      {"block size", Patched(bytes_, 60, Int32Bytes(1 << 20)), "tamanho de bloco"},
      {"percentage 0", Patched(bytes_, 72, Int32Bytes(0)), "percentagem"},
      {"more volumes than bytes", Patched(Patched(bytes_, 84, Int32Bytes(INT32_MAX)), 24,
                                          Int32Bytes(INT32_MAX)),
       "número de volumes"},
      {"volume count not the archive's", Patched(bytes_, 84, Int32Bytes(1)), "número de volumes"},
      {"huge volume", Patched(bytes_, 88, Int64Bytes(INT64_MAX)), "tamanho de volume"},
      {"negative volume", Patched(bytes_, 96, Int64Bytes(-1)), "tamanho de volume"},
      {"stripes not its own", Patched(bytes_, 76, Int64Bytes(int64_t{1} << 40)), "forma"},
      {"parity count not its own", Patched(bytes_, 68, Int32Bytes(200)), "forma"},
      {"a digest of the table changed", Patched(bytes_, 200, std::string(1, bytes_[200] ^ 1)),
       "código de verificação não confere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string refusal = Refusal(c.bytes, "A.ZPR");
    // Every refusal must name the file as well as say what is wrong.
    EXPECT_NE(refusal.find("A.ZPR"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
  }
}

}  // namespace
}  // namespace salvor::test
