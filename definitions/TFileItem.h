// One file entry of a section, and its packed text form: a head of 57 characters followed by the
// name (Volume 4, InfoPos 8, DataPos 8, Size 8, Time 4, Attr 4, StoredSize 8 raw bytes, low byte
// first; Compressed as one decimal digit; Mode 4 and UtcTime 8 raw bytes).
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

struct TFileItem {
  int32_t Volume = 0;
  int64_t InfoPos = 0;
  int64_t DataPos = 0;
  int32_t Time = 0;  // last write, local time, packed DOS date-time
  int32_t Attr = 0;
  int64_t Size = 0;
  int64_t StoredSize = 0;
  uint8_t Compressed = 1;
  int32_t Mode = -1;     // permission bits (0777 at most); -1 when not known (a 102 archive)
  int64_t UtcTime = 0;   // last write, seconds since 1970-01-01 UTC (with Mode known)
  std::string Name;
};

constexpr int kPackedEntryHead = 57;

std::string PackFileItem(const TFileItem& item);
// Throws TListError when the text is shorter than the packed head.
TFileItem UnpackFileItem(const std::string& packed);

}  // namespace salvor
