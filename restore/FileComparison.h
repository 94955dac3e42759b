// Compares what the expander writes for one entry with the file at its destination, block by
// block, without keeping either whole. Reads only; a file that cannot be read counts as
// different.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TByteFile.h"

namespace salvor {

class TFileComparison {
 public:
  // Opens name for reading when it is a regular file (or a link to one).
  explicit TFileComparison(const std::string& name);
  TFileComparison(const TFileComparison&) = delete;
  TFileComparison& operator=(const TFileComparison&) = delete;

  bool Missing() const { return !open_; }
  // Compares the next count bytes of the file with block.
  void Feed(const uint8_t* block, int32_t count);
  // True when every byte fed matched and the file holds nothing more.
  bool Identical();

 private:
  TByteFile file_;
  bool open_ = false;
  bool same_ = true;
  std::vector<uint8_t> buffer_;
};

}  // namespace salvor
