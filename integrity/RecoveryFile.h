// The recovery file BASE.ZPR beside an archive (docs/recovery-file.md): Reed-Solomon parity over
// fixed-size blocks of the archive's stream (its volumes joined), in stripes of k data blocks and
// m parity blocks whose data blocks lie S blocks apart, so that one run of damaged bytes (a whole
// volume, or several that follow one another) up to the chosen percentage of the stream leaves
// every stripe at most m blocks short. Per-block digests locate the damaged blocks.
//
// This file holds the shape of the code, the header's encoding and its decoding (of hostile
// bytes: every count and length is checked against the file's own length before anything is
// sized from it), and where the file lies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "integrity/CheckFile.h"
#include "integrity/Checksum.h"
#include "platform/Errors.h"
#include "platform/TByteFile.h"

namespace salvor {

constexpr std::string_view kRecoveryFileMagic = "ZPRC0001";
constexpr int32_t kRecoveryBlockSize = 4096;
// Blocks of one stripe, data and parity, at most (the code works in GF(2^8)).
constexpr int32_t kRecoveryStripeMax = 255;

// The code's shape for a stream of a given length and percentage.
struct TRecoveryShape {
  int32_t block_size = kRecoveryBlockSize;
  int32_t data = 0;     // k: data blocks per stripe
  int32_t parity = 0;   // m: parity blocks per stripe
  int64_t stripes = 0;  // S; data block i is block i / S of stripe i % S
  int64_t blocks = 0;   // N: data blocks of the stream (the last one padded with zeros)
  bool operator==(const TRecoveryShape&) const = default;
};

// S = ceil(N / K), K the largest k that a stripe allows with m = ceil(k * percent / 100) + 2 (the
// two ends of a damaged run may each take a block more of a stripe); then k = ceil(N / S) and m
// for that k. percent is 1 to 100.
TRecoveryShape RecoveryShapeFor(int64_t length, int32_t percent);

struct TRecoveryHeader {
  TArchiveIdentity identity;
  int32_t percent = 0;
  TRecoveryShape shape;
  std::vector<int64_t> volumes;  // each volume's length, volume 1 first

  int64_t StreamLength() const;
  // Offsets in the file: the digest table (per stripe, its k data digests, then its m parity
  // digests), the digest of header and table, the parity blocks (stripe by stripe).
  int64_t HeaderSize() const;
  int64_t TableOffset() const { return HeaderSize(); }
  int64_t TableDigestOffset() const;
  int64_t ParityOffset() const;
  int64_t FileSize() const;
};

// A recovery file that cannot be trusted: empty, cut short, damaged or another archive's.
class TRecoveryFileError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
};

std::string EncodeRecoveryHeader(const TRecoveryHeader& header);

// Reads count bytes of the file at offset into bytes; throws the file system's error.
using TReadAt = std::function<void(int64_t offset, char* bytes, size_t count)>;

// Decodes the header of a file of file_size bytes (named in the errors) and checks that its size
// is the one the header gives; throws TRecoveryFileError. Reads at most the header's bytes.
TRecoveryHeader DecodeRecoveryHeader(const TReadAt& read, int64_t file_size,
                                     const std::string& name);
// Checks the digest of header and table, reading them in pieces; throws TRecoveryFileError.
void CheckRecoveryTable(const TRecoveryHeader& header, const TReadAt& read,
                        const std::string& name);

// A recovery file read at offsets; a read that fails is the file being damaged
// (TRecoveryFileError naming it).
class TRecoveryReader {
 public:
  explicit TRecoveryReader(const std::string& name);
  int64_t Size() const { return file_.Size(); }
  void Read(int64_t offset, char* bytes, size_t count);
  TReadAt Reader() {
    return [this](int64_t offset, char* bytes, size_t count) { Read(offset, bytes, count); };
  }

 private:
  std::string name_;
  TByteFile file_;
};

// The identity that the recovery file name records, read from its header; false when there is
// none or its header cannot be read.
bool ReadRecoveryIdentity(const std::string& name, TArchiveIdentity& identity);

// How the recovery file name (whose header is header) stands to the archive of first_volume, by
// MatchIdentity with the check file beside the archive as the set's other file. Throws
// TRecoveryFileError for another set's (or one that cannot be told from another set's).
TIdentityMatch MatchRecoveryFile(const TRecoveryHeader& header, const std::string& first_volume,
                                 const std::string& name);

// BASE.ZPR beside first_volume.
std::string RecoveryFileName(const std::string& first_volume);
// The copy of a diskette set's recovery file in the user's state folder: BASE-TAG.ZPR, beside
// the check file's (integrity/StateCopies.h).
std::string StateRecoveryFileName(const std::string& first_volume,
                                  const TArchiveIdentity& identity);

}  // namespace salvor
