// Compares what the expander writes for one entry with the file at its destination, block by
// block, without keeping either whole. Reads only, and never through a symbolic link: the file
// is an entry of a directory reached without following links (TSafeDirectory), and a link, or
// anything but a regular file, in its place counts as different, as does a file that cannot be
// read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SafeDirectory.h"
#include "platform/TByteFile.h"

namespace salvor {

class TFileComparison {
 public:
  // Opens the entry leaf of dir for reading when it is a regular file.
  TFileComparison(const TSafeDirectory& dir, const std::string& leaf);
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
