// The content fields of a 106 file record and the holder table.
#include "archive/HeldContents.h"

#include <sys/stat.h>

#include <algorithm>

#include "archive/ArchiveFormat.h"
#include "archive/TArchiveReader.h"

namespace salvor {

// Uses lstat, so for a symbolic link the times, inode and device are the link's own, not its
// target's. When the call fails, state is left untouched and false is returned.
bool FileStateOf(const std::string& path, TFileState& state) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  constexpr int64_t kNano = 1000000000;
  // Whole seconds times 1e9 plus the nanosecond part. For example, 1790000000 s and 123456789 ns
  // give 1790000000123456789, which still fits in int64.
  state.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * kNano + st.st_mtim.tv_nsec;
  state.ctime_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * kNano + st.st_ctim.tv_nsec;
  state.inode = static_cast<int64_t>(st.st_ino);
  state.device = static_cast<int64_t>(st.st_dev);
  return true;
}

// The fields are appended in a fixed order: the digest's bytes, then the Int32 holder and five
// Int64 values, kContentRecordBytes in all. ReadContentRecord must read them back in the same
// order.
void PutContentRecord(std::string& out, const TContentRecord& record) {
  out.append(reinterpret_cast<const char*>(record.digest.data()), record.digest.size());
  PutInt32(out, record.holder);
  PutInt64(out, record.holder_pos);
  PutInt64(out, record.state.mtime_ns);
  PutInt64(out, record.state.ctime_ns);
  PutInt64(out, record.state.inode);
  PutInt64(out, record.state.device);
}

TContentRecord ReadContentRecord(TArchiveReader& in) {
  TContentRecord record;
  in.Read(record.digest.data(), static_cast<int64_t>(record.digest.size()));
  record.holder = in.ReadInt32();
  record.holder_pos = in.ReadInt64();
  record.state.mtime_ns = in.ReadInt64();
  record.state.ctime_ns = in.ReadInt64();
  record.state.inode = in.ReadInt64();
  record.state.device = in.ReadInt64();
  // The check runs only after every field is read. A negative holder or position is reported
  // through ThrowBeyondEnd, the same error as a record cut short.
  if (record.holder < 0 || record.holder_pos < 0) in.ThrowBeyondEnd();
  return record;
}

// Two hex digits make one byte, the high digit first; "0a1F" gives 0x0a, 0x1f. A character that is
// not a hex digit counts as 0. A string shorter than 32 digits leaves the remaining bytes zero,
// and an odd last digit is ignored.
std::array<uint8_t, 16> SetIdBytes(const std::string& hex) {
  std::array<uint8_t, 16> id{};
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  for (size_t i = 0; i < id.size() && 2 * i + 1 < hex.size(); ++i) {
    id[i] = static_cast<uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
  }
  return id;
}

// Always 32 lowercase digits, so SetIdBytes reads the result back to the same id.
std::string SetIdHex(const std::array<uint8_t, 16>& id) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : id) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

int64_t HolderTableBytes(int32_t room) {
  // A negative room counts as zero. For example, room 3 gives 4 + 3 * 40 = 124 bytes.
  return 4 + static_cast<int64_t>(std::max(room, 0)) * kHolderSetBytes;
}

std::string EncodeHolderTable(const std::vector<THolderSet>& sets, int32_t room) {
  std::string out;
  PutInt32(out, static_cast<int32_t>(sets.size()));
  for (const THolderSet& set : sets) {
    out.append(reinterpret_cast<const char*>(set.set_id.data()), set.set_id.size());
    PutInt64(out, set.stream_length);
    out.append(reinterpret_cast<const char*>(set.catalogue.data()), set.catalogue.size());
  }
  // Pads with zero bytes up to room sets, but never cuts written sets: when sets outnumber room,
  // the table is sized for the sets. For example, one set in room 5 writes 44 bytes and pads them
  // to 204.
  out.resize(static_cast<size_t>(HolderTableBytes(std::max<int32_t>(room, static_cast<int32_t>(sets.size())))), '\0');
  return out;
}

std::vector<THolderSet> ReadHolderTable(TArchiveReader& in, int32_t length) {
  // The end is taken before anything is read, so the final Seek leaves the reader past the zero
  // padding, whatever the count was.
  const int64_t end = in.Position() + length;
  if (length < 4) in.ThrowBeyondEnd();
  const int32_t count = in.ReadInt32();
  // Bounds the count by the property's own length before the vector is sized, so a hostile count
  // cannot ask for a huge allocation. For example, length 84 allows at most two sets.
  if (count < 0 || static_cast<int64_t>(count) * kHolderSetBytes > length - 4) in.ThrowBeyondEnd();
  std::vector<THolderSet> sets(static_cast<size_t>(count));
  for (THolderSet& set : sets) {
    in.Read(set.set_id.data(), static_cast<int64_t>(set.set_id.size()));
    set.stream_length = in.ReadInt64();
    in.Read(set.catalogue.data(), static_cast<int64_t>(set.catalogue.size()));
    if (set.stream_length < 0) in.ThrowBeyondEnd();
    // Compares each set only with those read before it; the loop stops at the set itself.
    for (const THolderSet& other : sets) {
      if (&other == &set) break;
      if (other.set_id == set.set_id) in.ThrowBeyondEnd();
    }
  }
  in.Seek(end);
  return sets;
}

}  // namespace salvor
