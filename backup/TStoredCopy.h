// The compressed bytes of one file as a compression job produces them: in memory up to a limit,
// beyond it in a nameless temporary file (mode 0600) in the system's temporary directory, so that
// a large file costs disk, not memory. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/TByteFile.h"

namespace salvor {

class TStoredCopy {
 public:
  // memory_limit: the bytes kept in memory before the rest goes to the temporary file.
  explicit TStoredCopy(int64_t memory_limit) : memory_limit_(memory_limit) {}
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
  int64_t memory_limit_;
  int64_t size_ = 0;
  std::string memory_;
  TByteFile spill_;
};

}  // namespace salvor
