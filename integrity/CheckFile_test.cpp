/*
 * Checks the check file's binary encoding and the rules around it. Sample data is encoded, decoded
 * and compared. The byte string is then cut short, has single bits flipped, or has its counts
 * overwritten while the trailing checksum is recomputed, and each of these must be refused with
 * TCheckFileError. Version 2 is the compressed format that only version-105 archives get. Further
 * tests cover the error text for an empty file, how MatchIdentity settles whose check file a file
 * is, and where the file is named beside the first volume or in the state folder.
 */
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
  // The label is built with an explicit length of 8, so its trailing NUL bytes are kept; a plain
  // literal would stop at the first NUL.
  data.identity = {kArchiveVersion102, std::string("DADOS\0\0\0", 8), 2, 120, 5000, Filled(7)};
  data.volumes = {{3000, Filled(1)}, {2000, Filled(2)}};
  // The second entry sits in section 1 and has a non-ASCII name, so the round trip covers
  // multi-byte names.
  data.entries = {{0, "carta.txt", Filled(3), Filled(4)}, {1, T("Secção/ñ"), Filled(5), Filled(6)}};
  return data;
}

// Sets a little-endian Int32 at offset and mends the trailing checksum, as a forger would.
std::string WithInt32(std::string bytes, size_t offset, int32_t value) {
  // Writes the lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  // The last 16 bytes are taken to be the digest of all the bytes before them. Recomputing it
  // means only the decoder's structural checks can refuse the forged file.
  const size_t body = bytes.size() - 16;
  const TDigest digest = DigestOf(bytes.data(), body);
  bytes.replace(body, 16, reinterpret_cast<const char*>(digest.data()), 16);
  return bytes;
}

TEST(CheckFile, DecodesWhatItEncodes) {
  const TCheckData data = Sample();
  // The file name is passed only so that errors can name it.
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
  // Every proper prefix, the empty one included, must be refused.
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_THROW(DecodeCheckFile(bytes.substr(0, length), "x.ZPC"), TCheckFileError) << length;
  }
  // Every single-bit flip anywhere in the file must be refused.
  for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    std::string damaged = bytes;
    damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
    EXPECT_THROW(DecodeCheckFile(damaged, "x.ZPC"), TCheckFileError) << bit;
  }
}

TEST(CheckFile, RefusesCountsPastItsLengthWithAMendedChecksum) {
  const std::string bytes = EncodeCheckFile(Sample());
  // Adds the byte widths of the fields ahead of the volume count, 64 in all, so the count's Int32
  // starts at byte 64.
  const size_t volume_count = 8 + 4 + 4 + 8 + 4 + 8 + 8 + 16 + 4;
  // After the 4-byte volume count come two volumes of 24 bytes each, which puts the entry count at
  // byte 116.
  const size_t entry_count = volume_count + 4 + 2 * 24;
  struct Case {
    size_t offset;
    int32_t value;
  };
  // The cases are zero, huge and negative volume counts; huge and negative entry counts; one entry
  // more than are present; and a negative or oversized value just after the entry count. Each must
  // be refused even with a valid checksum, so the decoder cannot trust counts beyond the bytes
  // that remain.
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

// The check file of a version-105 set: version 2, its entries compressed, without entry digests.
TCheckData Sample105(int32_t entries) {
  TCheckData data;
  data.identity = {kArchiveVersion105, std::string("CASA\0\0\0\0", 8), 1, 900, 80000, Filled(7)};
  data.volumes = {{80000, Filled(1)}};
  for (int32_t i = 0; i < entries; ++i) {
    TDigest content;
    // Each entry gets a different content digest (i * 31 + b * 7, wrapped to a byte), so the
    // entries are not identical.
    for (size_t b = 0; b < content.size(); ++b) content[b] = static_cast<uint8_t>(i * 31 + b * 7);
    // i / 100 spreads 5000 entries over sections 0 to 49.
    data.entries.push_back({i / 100, "ficheiro" + std::to_string(i) + ".txt", Filled(3), content});
  }
  return data;
}

TEST(CheckFile, AVersion105SetHasItsEntriesCompressedWithoutTheirEntryDigests) {
  const TCheckData data = Sample105(5000);
  const std::string bytes = EncodeCheckFile(data);
  EXPECT_EQ(bytes[8], 2);  // the format version
  // Of the 38 + n bytes of each entry in version 1, the 16 of the content digest are left.
  EXPECT_LT(bytes.size(), data.entries.size() * 20);
  const TCheckData back = DecodeCheckFile(bytes, "casa.ZPC");
  EXPECT_EQ(back.identity, data.identity);
  ASSERT_EQ(back.entries.size(), data.entries.size());
  // Samples every 997th entry: 0, 997, 1994, 2991, 3988 and 4985.
  for (size_t i = 0; i < data.entries.size(); i += 997) {
    EXPECT_EQ(back.entries[i].section, data.entries[i].section);
    EXPECT_EQ(back.entries[i].name, data.entries[i].name);
    EXPECT_EQ(back.entries[i].content, data.entries[i].content);
    // Version 2 drops the stored digest, so it comes back all zero.
    EXPECT_EQ(back.entries[i].stored, TDigest{});
  }
  // An empty entry list must also survive the round trip.
  EXPECT_EQ(DecodeCheckFile(EncodeCheckFile(Sample105(0)), "vazia.ZPC").entries.size(), 0u);
  // Every other version of archive keeps version 1, byte for byte as before.
  EXPECT_EQ(EncodeCheckFile(Sample())[8], 1);
}

// Sets a little-endian Int64 at offset and mends the trailing checksum.
std::string WithInt64(std::string bytes, size_t offset, int64_t value) {
  // Same as WithInt32, over eight bytes.
  for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  const size_t body = bytes.size() - 16;
  const TDigest digest = DigestOf(bytes.data(), body);
  bytes.replace(body, 16, reinterpret_cast<const char*>(digest.data()), 16);
  return bytes;
}

TEST(CheckFile, RefusesAVersion2FileWhoseEntriesDoNotAddUp) {
  const std::string bytes = EncodeCheckFile(Sample105(300));
  // With a single 24-byte volume, the entry count sits at byte 92, the expanded list length at 96
  // and the compressed frame length at 104.
  const size_t entry_count = 8 + 4 + 4 + 8 + 4 + 8 + 8 + 16 + 4 + 4 + 24;
  const size_t expanded = entry_count + 4, compressed = expanded + 8;
  const struct {
    const char* what;
    size_t offset;
    int64_t value;
    bool int64;
  } cases[] = {
      {"more entries than the list holds", entry_count, 301, false},
      {"fewer entries", entry_count, 299, false},
      {"negative count", entry_count, -1, false},
      {"a list longer than recorded", expanded, 300 * 22 + 4000, true},
      {"a list that would expand past 400 times the file", expanded, int64_t{1} << 40, true},
      {"a negative list", expanded, -1, true},
      {"a frame longer than the file", compressed, 1 << 20, true},
      {"a frame cut short", compressed, 10, true},
  };
  // The Int64 fields take the full value; the count takes only its low 32 bits.
  for (const auto& c : cases) {
    const std::string forged = c.int64 ? WithInt64(bytes, c.offset, c.value)
                                       : WithInt32(bytes, c.offset, static_cast<int32_t>(c.value));
    EXPECT_THROW(DecodeCheckFile(forged, "x.ZPC"), TCheckFileError) << c.what;
  }
  // Version 2 belongs to version-105 sets only.
  std::string other = bytes;
  other[12] = 104;
  // Byte 12 is rewritten as the Int32 104 with a mended checksum, so that only the archive version
  // is wrong for a version-2 file.
  EXPECT_THROW(DecodeCheckFile(WithInt32(other, 12, 104), "x.ZPC"), TCheckFileError);
  // This file is larger than the one in the earlier test, so only every 7th prefix is tried.
  for (size_t length = 0; length < bytes.size(); length += 7) {
    EXPECT_THROW(DecodeCheckFile(bytes.substr(0, length), "x.ZPC"), TCheckFileError) << length;
  }
}

TEST(CheckFile, EmptyAndForeignFilesAreNamed) {
  try {
    // An empty input must be refused with a message that names the file and says it is empty.
    DecodeCheckFile("", "vazio.ZPC");
    FAIL();
  } catch (const TCheckFileError& error) {
    EXPECT_NE(std::string(error.what()).find("vazio.ZPC"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find(T("está vazio")), std::string::npos);
  }
}

// One rule for the check file and the recovery file: the archive's own identity, or one that
// the set's other file vouches for; a file of another set of the same length (only the
// catalogue differs) is never taken, also when volume 1 cannot be read.
TEST(CheckFile, IsMatchedToItsArchiveByOneRule) {
  const TArchiveIdentity own = Sample().identity;
  TArchiveIdentity same_length = own;
  same_length.catalogue = Filled(9);
  TArchiveIdentity longer = own;
  longer.total_length += 1;
  TArchiveIdentity more_volumes = own;
  more_volumes.volume_count = 3;
  const struct {
    const char* what;
    const TArchiveIdentity* archive;  // read from volume 1; nullptr: cannot be read
    const TArchiveIdentity* other;    // the set's other file; nullptr: none
    TIdentityMatch match;
  } cases[] = {
      {"the archive's own", &own, nullptr, TIdentityMatch::kSame},
      {"own, the other file foreign", &own, &same_length, TIdentityMatch::kSame},
      {"another set of the same length", &same_length, nullptr, TIdentityMatch::kForeign},
      {"same length, the other file the archive's", &same_length, &same_length,
       TIdentityMatch::kForeign},
      {"another length", &longer, nullptr, TIdentityMatch::kForeign},
      {"another volume count", &more_volumes, nullptr, TIdentityMatch::kForeign},
      {"volume 1 changed, the other file agrees", &same_length, &own,
       TIdentityMatch::kVolumeOneChanged},
      {"volume 1 unreadable, the other file agrees", nullptr, &own,
       TIdentityMatch::kVolumeOneChanged},
      {"volume 1 unreadable, no other file", nullptr, nullptr, TIdentityMatch::kForeign},
  };
  for (const auto& c : cases) {
    // From the table: kSame whenever the archive identity equals own, whatever the other file
    // holds. kVolumeOneChanged when volume 1 differs or cannot be read but the other file equals
    // own. kForeign in every other case.
    EXPECT_EQ(MatchIdentity(own, c.archive, c.other), c.match) << c.what;
  }
}

TEST(CheckFile, LiesBesideTheFirstVolumeOrInTheStateFolder) {
  EXPECT_EQ(CheckFileName("/m/DADOS.ZPV"), "/m/DADOS.ZPC");
  // The stem and its case are kept, and the extension becomes upper-case .ZPC even from .zpv.
  EXPECT_EQ(CheckFileName("/m/DADOS-20261208-183000.zpv"), "/m/DADOS-20261208-183000.ZPC");
  ::setenv("XDG_STATE_HOME", "/st", 1);
  // Named by the set's identity: two sets of one label each keep their own copy.
  TArchiveIdentity other = Sample().identity;
  other.catalogue = Filled(9);
  const std::string tag = IdentityTag(Sample().identity);
  // The tag is 16 characters and differs between identities that differ only in their catalogue.
  EXPECT_EQ(tag.size(), 16u);
  EXPECT_NE(tag, IdentityTag(other));
  // The state copy drops the volume's folder and goes under $XDG_STATE_HOME/salvor as
  // stem-tag.ZPC.
  EXPECT_EQ(StateCheckFileName("/a/DADOS.ZPV", Sample().identity),
            "/st/salvor/DADOS-" + tag + ".ZPC");
  ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace salvor
