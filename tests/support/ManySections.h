// A version-103 archive whose catalogue holds only sections without files (empty path and masks):
// the smallest records a catalogue can hold, 14 bytes each, as a hostile archive would pack them.
// Used to measure what reading such a catalogue costs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace salvor::test {

inline std::string ManyEmptySections(int32_t count) {
  auto put = [](std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  const std::string magic = "ZDFK0103";
  std::string rest;
  for (int text = 0; text < 2; ++text) put(rest, 0, 2);  // title, author
  double date = 0;
  uint64_t date_bits = 0;
  std::memcpy(&date_bits, &date, sizeof date);
  put(rest, date_bits, 8);
  put(rest, 0, 2);  // notes
  put(rest, 6, 4);  // options: hard disk, single volume
  put(rest, 1440, 4);
  put(rest, static_cast<uint32_t>(count), 4);
  const std::string section(14, '\0');  // three empty texts, ParentIndex 0, no files
  const int64_t cat_size = 36 + static_cast<int64_t>(rest.size()) + 14LL * count;
  std::string out = magic + std::string("MUITAS\0\0", 8);
  out.reserve(static_cast<size_t>(cat_size) + 16);
  put(out, 1, 4);
  put(out, static_cast<uint64_t>(cat_size), 8);
  put(out, static_cast<uint64_t>(cat_size + 16), 8);
  out += rest;
  for (int32_t i = 0; i < count; ++i) out += section;
  return out + magic + magic;
}

}  // namespace salvor::test
