#include "integrity/CheckFile.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/ArchiveFormat.h"
#include "platform/Utf8.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

TDigest Filled(uint8_t value) {
  TDigest digest;
  digest.fill(value);
  return digest;
}

TCheckData Sample() {
  TCheckData data;
  data.identity = {kArchiveVersion102, std::string("DADOS\0\0\0", 8), 2, 120, 5000, Filled(7)};
  data.volumes = {{3000, Filled(1)}, {2000, Filled(2)}};
  data.entries = {{0, "carta.txt", Filled(3), Filled(4)}, {1, T("Secção/ñ"), Filled(5), Filled(6)}};
  return data;
}

// Sets a little-endian Int32 at offset and mends the trailing checksum, as a forger would.
std::string WithInt32(std::string bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  const size_t body = bytes.size() - 16;
  const TDigest digest = DigestOf(bytes.data(), body);
  bytes.replace(body, 16, reinterpret_cast<const char*>(digest.data()), 16);
  return bytes;
}

TEST(CheckFile, DecodesWhatItEncodes) {
  const TCheckData data = Sample();
  const TCheckData back = DecodeCheckFile(EncodeCheckFile(data), "x.ZPC");
  EXPECT_EQ(back.identity, data.identity);
  ASSERT_EQ(back.volumes.size(), 2u);
  EXPECT_EQ(back.volumes[1].length, 2000);
  EXPECT_EQ(back.volumes[1].digest, Filled(2));
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[1].section, 1);
  EXPECT_EQ(back.entries[1].name, T("Secção/ñ"));
  EXPECT_EQ(back.entries[1].stored, Filled(5));
  EXPECT_EQ(back.entries[1].content, Filled(6));
}

TEST(CheckFile, RefusesEveryTruncationAndEveryFlippedBit) {
  const std::string bytes = EncodeCheckFile(Sample());
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_THROW(DecodeCheckFile(bytes.substr(0, length), "x.ZPC"), TCheckFileError) << length;
  }
  for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    std::string damaged = bytes;
    damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
    EXPECT_THROW(DecodeCheckFile(damaged, "x.ZPC"), TCheckFileError) << bit;
  }
}

TEST(CheckFile, RefusesCountsPastItsLengthWithAMendedChecksum) {
  const std::string bytes = EncodeCheckFile(Sample());
  const size_t volume_count = 8 + 4 + 4 + 8 + 4 + 8 + 8 + 16 + 4;
  const size_t entry_count = volume_count + 4 + 2 * 24;
  struct Case {
    size_t offset;
    int32_t value;
  };
  const Case cases[] = {{volume_count, 0},          {volume_count, 0x7fffffff},
                        {volume_count, -1},         {entry_count, 0x7fffffff},
                        {entry_count, -5},          {entry_count, 3},
                        {entry_count + 8, 0xffff},  {entry_count + 8, 0x1000},
                        {entry_count + 4, -1}};
  for (const Case& c : cases) {
    EXPECT_THROW(DecodeCheckFile(WithInt32(bytes, c.offset, c.value), "x.ZPC"), TCheckFileError)
        << c.offset << " " << c.value;
  }
}

TEST(CheckFile, EmptyAndForeignFilesAreNamed) {
  try {
    DecodeCheckFile("", "vazio.ZPC");
    FAIL();
  } catch (const TCheckFileError& error) {
    EXPECT_NE(std::string(error.what()).find("vazio.ZPC"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find(T("está vazio")), std::string::npos);
  }
  const TCheckData data = Sample();
  TArchiveIdentity other = data.identity;
  other.catalogue = Filled(9);
  EXPECT_FALSE(CheckBelongs(data, other, "x.ZPC")) << "the catalogue differs";
  other.total_length += 1;
  EXPECT_THROW(CheckBelongs(data, other, "x.ZPC"), TCheckFileError);
  other = data.identity;
  other.volume_count = 3;
  EXPECT_THROW(CheckBelongs(data, other, "x.ZPC"), TCheckFileError);
  EXPECT_TRUE(CheckBelongs(data, data.identity, "x.ZPC"));
}

TEST(CheckFile, LiesBesideTheFirstVolumeOrInTheStateFolder) {
  EXPECT_EQ(CheckFileName("/m/DADOS.ZPV"), "/m/DADOS.ZPC");
  EXPECT_EQ(CheckFileName("/m/DADOS-20261208-183000.zpv"), "/m/DADOS-20261208-183000.ZPC");
  ::setenv("XDG_STATE_HOME", "/st", 1);
  EXPECT_EQ(StateCheckFileName("/a/DADOS.ZPV"), "/st/salvor/DADOS.ZPC");
  ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace salvor
