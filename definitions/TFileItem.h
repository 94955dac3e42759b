// One file entry of a section, and its packed text form: 29 characters followed by the name
// (Volume, InfoPos, DataPos, Size, Time, Attr, StoredSize as 4 raw bytes each, low byte first;
// then Compressed as one decimal digit).
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

struct TFileItem {
  int32_t Volume = 0;
  int32_t InfoPos = 0;
  int32_t DataPos = 0;
  int32_t Time = 0;
  int32_t Attr = 0;
  int32_t Size = 0;
  int32_t StoredSize = 0;
  uint8_t Compressed = 1;
  std::string Name;
};

constexpr int kPackedEntryHead = 29;

std::string PackFileItem(const TFileItem& item);
// Throws TListError when the text is shorter than the packed head.
TFileItem UnpackFileItem(const std::string& packed);

}  // namespace salvor
