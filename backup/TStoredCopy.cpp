/*
 * Holds a file's stored copy, first in memory and then, once it passes its own limit or the shared
 * memory budget, in an anonymous temporary file. A copy that has spilled stays spilled.
 * ForEachChunk reads the copy back in kCopyChunk pieces from wherever it lives.
 */
#include "backup/TStoredCopy.h"

#include <algorithm>
#include <vector>

#include "backup/ArchiveFormat.h"
#include "platform/FileSystem.h"

namespace salvor {

void TStoredCopy::Append(const uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  // The per-file limit is checked first, so no budget is reserved for a copy that will spill
  // anyway.
  if (!spill_.IsOpen() && (size_ + count > memory_limit_ || !ReserveMemory(count))) {
    std::string dir = SystemTempDirectory();
    if (dir.size() > 1 && dir.back() == kPathSeparator) dir.pop_back();
    spill_.OpenAnonymous(dir);
    // The memory goes in chunks, as every write of the program.
    for (size_t at = 0; at < memory_.size(); at += static_cast<size_t>(kCopyChunk)) {
      const size_t n = std::min(memory_.size() - at, static_cast<size_t>(kCopyChunk));
      spill_.Write(memory_.data() + at, static_cast<int32_t>(n));
    }
    // Returns the spilled bytes to the shared budget, and the swap frees the string's capacity.
    ReleaseMemory();
  }
  if (spill_.IsOpen()) {
    spill_.Write(bytes, count);
  } else {
    memory_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  }
  size_ += count;
}

bool TStoredCopy::ReserveMemory(int32_t count) {
  if (budget_ == nullptr) return true;
  int64_t left = budget_->load(std::memory_order_relaxed);
  do {
    // Example: with 100 bytes left, reserving 30 leaves 70, while reserving 120 fails and the copy
    // spills. A failed exchange reloads left and tries again.
    if (left < count) return false;
  } while (!budget_->compare_exchange_weak(left, left - count, std::memory_order_relaxed));
  return true;
}

void TStoredCopy::ReleaseMemory() {
  if (budget_ != nullptr) {  // every byte in memory_ was taken from it
    budget_->fetch_add(static_cast<int64_t>(memory_.size()), std::memory_order_relaxed);
  }
  std::string().swap(memory_);
}

void TStoredCopy::ForEachChunk(const std::function<void(const char*, size_t)>& sink) {
  if (!spill_.IsOpen()) {
    for (size_t at = 0; at < memory_.size(); at += static_cast<size_t>(kCopyChunk)) {
      sink(memory_.data() + at, std::min(memory_.size() - at, static_cast<size_t>(kCopyChunk)));
    }
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(kCopyChunk));
  // Rewinds past what Append wrote and reads exactly size_ bytes back.
  spill_.Seek(0);
  int64_t rest = size_;
  while (rest > 0) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(rest, kCopyChunk));
    spill_.ReadExact(buffer.data(), chunk);
    sink(buffer.data(), static_cast<size_t>(chunk));
    rest -= chunk;
  }
}

}  // namespace salvor
