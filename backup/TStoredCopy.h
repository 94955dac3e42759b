// The compressed bytes of one file as a compression job produces them: in memory up to a limit,
// beyond it in a nameless temporary file (mode 0600) in the system's temporary directory, so that
// a large file costs disk, not memory. Copies may also share a budget of memory: a copy that finds
// the budget spent goes to its temporary file, and gives its memory back to the budget when it
// goes. Used by one thread at a time (the budget by any number).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/TByteFile.h"

namespace salvor {

class TStoredCopy {
 public:
  // memory_limit: the bytes kept in memory before the rest goes to the temporary file.
  // budget, when given, holds the bytes that the copies sharing it may still keep in memory; it
  // must outlive the copy.
  explicit TStoredCopy(int64_t memory_limit, std::atomic<int64_t>* budget = nullptr)
      : memory_limit_(memory_limit), budget_(budget) {}
  ~TStoredCopy() { ReleaseMemory(); }
  TStoredCopy(const TStoredCopy&) = delete;
  TStoredCopy& operator=(const TStoredCopy&) = delete;

  // Appends count bytes; throws TFileError when the temporary file cannot be made or written.
  void Append(const uint8_t* bytes, int32_t count);
  int64_t Size() const { return size_; }
  // True once the bytes went to the temporary file.
  bool Spilled() const { return spill_.IsOpen(); }
  // Passes every byte, in order, to sink in chunks of at most 65536 bytes.
  void ForEachChunk(const std::function<void(const char* bytes, size_t count)>& sink);

 private:
  // Takes count bytes from the budget; false when it holds fewer.
  bool ReserveMemory(int32_t count);
  // Frees the memory and gives its bytes back to the budget.
  void ReleaseMemory();

  int64_t memory_limit_;
  std::atomic<int64_t>* budget_;
  int64_t size_ = 0;
  std::string memory_;
  TByteFile spill_;
};

}  // namespace salvor
