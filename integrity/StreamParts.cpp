/*
 * Presents a set of volumes as one stream of their recorded lengths laid end to end. The
 * constructor records each volume's start and the size of its file on disk (-1 when absent). Read
 * splits a range at volume boundaries, and ReadInVolume serves each piece through a single cached
 * open file. In strict mode a missing, short or failing volume throws; otherwise the unreadable
 * bytes come back as zeros and Read returns false.
 */
#include "integrity/StreamParts.h"

#include <algorithm>
#include <cstring>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace salvor {

TStreamParts::TStreamParts(std::vector<std::string> names, std::vector<int64_t> lengths,
                           bool strict)
    : names_(std::move(names)), lengths_(std::move(lengths)), strict_(strict) {
  for (size_t v = 0; v < names_.size(); ++v) {
    starts_.push_back(length_);
    length_ += lengths_[v];
    int64_t present = -1;
    try {
      if (FileExists(names_[v])) present = FileSizeOf(names_[v]);
    } catch (const TSalvorError&) {
      // In non-strict mode, a size that cannot be read leaves the volume treated as missing.
      if (strict_) throw;
    }
    if (strict_ && present < 0) throw TFileError(kErrFileNotFound, names_[v]);
    present_.push_back(present);
  }
}

size_t TStreamParts::VolumeAt(int64_t at) const {
  // Example: with starts {0, 100, 250}, at 100 gives index 1. When a zero-length volume shares a
  // start with the next one, the last volume at that start is returned.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), at);
  return static_cast<size_t>(after - starts_.begin()) - 1;
}

bool TStreamParts::Read(int64_t offset, char* bytes, size_t count) {
  bool whole = true;
  auto left = static_cast<int64_t>(count);
  while (left > 0) {
    // Past the recorded stream, zeros are returned without marking the read as broken.
    if (offset >= length_) {
      std::memset(bytes, 0, static_cast<size_t>(left));
      break;
    }
    const size_t v = VolumeAt(offset);
    const int64_t in = offset - starts_[v];
    const int64_t n = std::min(left, lengths_[v] - in);
    // ReadInVolume is evaluated first, so every piece is still read after an earlier one has
    // failed.
    whole = ReadInVolume(v, in, bytes, n) && whole;
    bytes += n;
    offset += n;
    left -= n;
  }
  return whole;
}

bool TStreamParts::ReadInVolume(size_t v, int64_t at, char* bytes, int64_t count) {
  // Example: a 150-byte file read at 100 for 80 bytes gives 50 bytes read and 30 zeroed; a missing
  // file (-1) gives 0.
  const int64_t held = std::clamp<int64_t>(present_[v] - at, 0, count);
  std::memset(bytes + held, 0, static_cast<size_t>(count - held));
  if (held < count && strict_) throw TFileError(kErrReadBeyondEnd, names_[v]);
  try {
    if (held > 0) {
      if (open_volume_ != v) {
        // The cache is cleared before opening, so a failing Open leaves no stale volume index
        // behind.
        open_volume_ = SIZE_MAX;
        open_ = TByteFile();
        open_.Open(names_[v], TOpenMode::Read);
        open_volume_ = v;
      }
      open_.Seek(at);
      open_.ReadExact(bytes, static_cast<int32_t>(held));
    }
  } catch (const TSalvorError&) {
    if (strict_) throw;
    open_volume_ = SIZE_MAX;
    // A partial read is zeroed and the cached file dropped, so the next read reopens it.
    std::memset(bytes, 0, static_cast<size_t>(held));
    return false;
  }
  return held == count;
}

}  // namespace salvor
