// The compressed bytes of one file as a compression job produces them: in memory up to a limit,
// beyond it in a nameless temporary file (mode 0600) in the system's temporary directory, so that
// a large file costs disk, not memory. Copies may also share an account (TCopyShare): a budget
// of memory, which a copy that finds it spent leaves for its temporary file and to which it gives
// its memory back when it goes, and the count of the bytes that the copies hold in their
// temporary files. Used by one thread at a time (the account by any number).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/TByteFile.h"

namespace salvor {

// What the stored copies of one run share.
struct TCopyShare {
  std::atomic<int64_t> memory_left{0};   // bytes that the copies may still keep in memory
  std::atomic<int64_t> spilled{0};       // bytes in their temporary files now
  std::atomic<int64_t> peak_spilled{0};  // the most bytes in their temporary files at once
};

class TStoredCopy {
 public:
  // memory_limit: the bytes kept in memory before the rest goes to the temporary file.
  // share, when given, is the account of the copies that share it; it must outlive the copy.
  explicit TStoredCopy(int64_t memory_limit, TCopyShare* share = nullptr)
      : memory_limit_(memory_limit), share_(share) {}
  ~TStoredCopy();
  TStoredCopy(const TStoredCopy&) = delete;
  TStoredCopy& operator=(const TStoredCopy&) = delete;

  // Appends count bytes; throws TFileError when the temporary file cannot be made or written.
  void Append(const uint8_t* bytes, int32_t count);
  // Forgets every byte appended (the temporary file goes), to start the copy again.
  void Clear();
  int64_t Size() const { return size_; }
  // True once the bytes went to the temporary file.
  bool Spilled() const { return spill_.IsOpen(); }
  // Passes every byte, in order, to sink in chunks of at most 65536 bytes.
  void ForEachChunk(const std::function<void(const char* bytes, size_t count)>& sink);

 private:
  // Takes count bytes from the shared memory; false when it holds fewer.
  bool ReserveMemory(int32_t count);
  // Frees the memory and gives its bytes back to the shared memory.
  void ReleaseMemory();
  // Counts count more bytes in the temporary file.
  void CountSpilled(int64_t count);

  int64_t memory_limit_;
  TCopyShare* share_;
  int64_t size_ = 0;
  int64_t spilled_ = 0;  // bytes of this copy counted in share_->spilled
  std::string memory_;
  TByteFile spill_;
};

}  // namespace salvor
