// What a version-106 catalogue adds to each file record, and the table of the sets its entries
// refer to. A 106 set is one version of a definition with history: its catalogue lists every file
// of the tree, and each file record names the file's contents (their digest) and where they are
// held: in an entry of this set, or in an entry of an earlier set of the same definition (the
// holder table in the header's properties lists those sets). A run compares each file's state
// (times, inode, device) with the newest version's record and reads only the files that differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "integrity/Checksum.h"
#include "integrity/ContentDigest.h"

namespace salvor {

class TArchiveReader;

// What the system says of a file, compared between runs: a file whose size and these are the
// same as at the last run is taken as unchanged and not read again.
struct TFileState {
  int64_t mtime_ns = 0;  // last write, nanoseconds since 1970 UTC
  int64_t ctime_ns = 0;  // last status change, nanoseconds since 1970 UTC
  int64_t inode = 0;
  int64_t device = 0;
  bool operator==(const TFileState&) const = default;
};

// Reads the state of the file at path without following a last link; false when it cannot.
bool FileStateOf(const std::string& path, TFileState& state);

// The fields a 106 file record holds after UtcTime, before the name.
struct TContentRecord {
  TContentDigest digest{};  // BLAKE2b-256 of the file's bytes (a link: of its stored bytes)
  // 0: this set holds the contents; k >= 1: the k-th set of the holder table.
  int32_t holder = 0;
  // DataPos of the entry that holds the bytes (a raw or zstd entry) in the holding set; for a
  // link, its own entry.
  int64_t holder_pos = 0;
  TFileState state;  // as read before the file was (or was not) read
};

// Bytes of the fields above in a record.
constexpr int32_t kContentRecordBytes = 32 + 4 + 8 + 8 + 8 + 8 + 8;

void PutContentRecord(std::string& out, const TContentRecord& record);
// Reads the fields at the reader's position; a negative holder or position throws "Read beyond
// end of file" (a damaged catalogue).
TContentRecord ReadContentRecord(TArchiveReader& in);

// A set that the entries of a 106 set may refer to: its id (the manifest's, as 16 bytes), and
// what binds the id to one archive (its stream's length and its catalogue digest, as the
// manifest has them).
struct THolderSet {
  std::array<uint8_t, 16> set_id{};
  int64_t stream_length = 0;
  TDigest catalogue{};
  bool operator==(const THolderSet&) const = default;
};

constexpr int32_t kHolderSetBytes = 16 + 8 + 16;

// The set id of a manifest (32 hex digits) as 16 bytes, and back.
std::array<uint8_t, 16> SetIdBytes(const std::string& hex);
std::string SetIdHex(const std::array<uint8_t, 16>& id);

// The holder table as the property stores it: an Int32 count, the sets, then zero bytes up to
// room sets (the writer sizes the table before it knows which sets it will need).
std::string EncodeHolderTable(const std::vector<THolderSet>& sets, int32_t room);
// The property's length for room sets.
int64_t HolderTableBytes(int32_t room);
// Reads a table of length bytes; throws "Read beyond end of file" when the count does not fit,
// or two entries name the same set.
std::vector<THolderSet> ReadHolderTable(TArchiveReader& in, int32_t length);

}  // namespace salvor
