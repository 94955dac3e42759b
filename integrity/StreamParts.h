// An archive's stream as its volume files hold it, one after the other, read at offsets of the
// stream. Each volume has the length it should have; what a file does not hold (a missing
// volume, one cut short, a read that fails) is either an error or, for a reader that looks for
// damage, zeros reported as unreadable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TByteFile.h"

namespace salvor {

class TStreamParts {
 public:
  // names[v] should hold lengths[v] bytes. strict: what cannot be read throws the file
  // system's error; otherwise it reads as zeros.
  TStreamParts(std::vector<std::string> names, std::vector<int64_t> lengths, bool strict);

  int64_t Length() const { return length_; }
  size_t Count() const { return names_.size(); }
  const std::string& Name(size_t v) const { return names_[v]; }
  int64_t VolumeLength(size_t v) const { return lengths_[v]; }
  int64_t VolumeStart(size_t v) const { return starts_[v]; }
  // The volume that holds stream offset at (at < Length()).
  size_t VolumeAt(int64_t at) const;
  // Whether volume v's file is there with exactly its length.
  bool Whole(size_t v) const { return present_[v] == lengths_[v]; }
  bool Missing(size_t v) const { return present_[v] < 0; }

  // Reads count bytes at offset into bytes (zeros past the stream's end). Returns false when
  // some of them could not be read (then zeros stand for them).
  bool Read(int64_t offset, char* bytes, size_t count);

 private:
  bool ReadInVolume(size_t v, int64_t at, char* bytes, int64_t count);

  std::vector<std::string> names_;
  std::vector<int64_t> lengths_, starts_, present_;  // present_: the file's length, -1 missing
  int64_t length_ = 0;
  bool strict_;
  TByteFile open_;
  size_t open_volume_ = SIZE_MAX;
};

}  // namespace salvor
