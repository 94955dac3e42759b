/*
 * Collects a file's compressed bytes in memory_ while they fit both the copy's own limit and the
 * shared budget, and moves them all into a nameless temporary file as soon as either would be
 * exceeded. ReserveMemory and ReleaseMemory keep share_->memory_left balanced: every byte held in
 * memory_ was reserved and is given back when memory is dropped. CountSpilled adds the bytes
 * written to the file to spilled_ and the shared count, and Clear and the destructor take them off
 * again. Once spilled, a copy stays in its file until Clear.
 */
#include "archive/TStoredCopy.h"

#include <algorithm>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "platform/TempFile.h"

namespace salvor {

TStoredCopy::~TStoredCopy() {
  ReleaseMemory();
  if (share_ != nullptr) share_->spilled.fetch_sub(spilled_, std::memory_order_relaxed);
}

void TStoredCopy::Append(const uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  // The short-circuit means the budget is asked only when the copy's own limit still holds, so
  // nothing is reserved for bytes that go to the file. Bytes already in memory_ were reserved by
  // earlier appends; only count is asked for now.
  if (!spill_.IsOpen() && (size_ + count > memory_limit_ || !ReserveMemory(count))) {
    spill_ = OpenNamelessTempFile();
    // The memory goes in chunks, as every write of the program.
    for (size_t at = 0; at < memory_.size(); at += static_cast<size_t>(kCopyChunk)) {
      const size_t n = std::min(memory_.size() - at, static_cast<size_t>(kCopyChunk));
      spill_.Write(memory_.data() + at, static_cast<int32_t>(n));
      CountSpilled(static_cast<int64_t>(n));
    }
    // Every byte moved to the file gives its reservation back, so a spilled copy holds no budget.
    ReleaseMemory();
  }
  if (spill_.IsOpen()) {
    spill_.Write(bytes, count);
    CountSpilled(count);
  } else {
    memory_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  }
  size_ += count;
}

void TStoredCopy::Clear() {
  ReleaseMemory();
  // An unopened file replaces the temporary one, so the next Append starts in memory again.
  spill_ = TByteFile();
  if (share_ != nullptr) share_->spilled.fetch_sub(spilled_, std::memory_order_relaxed);
  spilled_ = 0;
  size_ = 0;
}

bool TStoredCopy::ReserveMemory(int32_t count) {
  if (share_ == nullptr) return true;
  int64_t left = share_->memory_left.load(std::memory_order_relaxed);
  // A failed compare_exchange_weak reloads left, so the test is made again against the current
  // budget; memory_left is never taken below zero here (left 100, count 200 gives false).
  do {
    if (left < count) return false;
  } while (!share_->memory_left.compare_exchange_weak(left, left - count,
                                                       std::memory_order_relaxed));
  return true;
}

void TStoredCopy::ReleaseMemory() {
  if (share_ != nullptr) {  // every byte in memory_ was taken from it
    share_->memory_left.fetch_add(static_cast<int64_t>(memory_.size()), std::memory_order_relaxed);
  }
  // Swapping with an empty string frees the capacity too, which clear() would keep.
  std::string().swap(memory_);
}

void TStoredCopy::CountSpilled(int64_t count) {
  spilled_ += count;
  if (share_ == nullptr) return;
  const int64_t now = share_->spilled.fetch_add(count, std::memory_order_relaxed) + count;
  int64_t peak = share_->peak_spilled.load(std::memory_order_relaxed);
  // now is the shared count after this copy's bytes; the loop only raises the peak and retries
  // while another copy changes it.
  while (peak < now &&
         !share_->peak_spilled.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void TStoredCopy::ForEachChunk(const std::function<void(const char*, size_t)>& sink) {
  if (!spill_.IsOpen()) {
    for (size_t at = 0; at < memory_.size(); at += static_cast<size_t>(kCopyChunk)) {
      sink(memory_.data() + at, std::min(memory_.size() - at, static_cast<size_t>(kCopyChunk)));
    }
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(kCopyChunk));
  // The file is read from its start for size_ bytes, so the copy can be read any number of times.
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
