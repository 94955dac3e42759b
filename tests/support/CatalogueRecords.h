// Section and file records laid out as a 106 catalogue holds them, built field by field, for
// tests and fuzz targets of the packed catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "archive/ArchiveFormat.h"
#include "archive/HeldContents.h"

namespace salvor::test {

inline std::string SectionRecord(const std::string& path, int32_t files) {
  std::string out;
  PutTextField(out, kArchiveVersion103, path);
  PutTextField(out, kArchiveVersion103, "*");
  PutTextField(out, kArchiveVersion103, "");
  PutInt32(out, -1);
  PutInt32(out, files);
  PutUInt16(out, 0755);
  PutInt64(out, 1790000000);
  return out;
}

inline std::string FileRecord(const std::string& name, uint8_t compressed, int32_t holder,
                              int64_t holder_pos, int64_t size = 100, int64_t data_pos = 4000) {
  std::string out;
  PutInt32(out, 0);
  PutInt64(out, 0);                                    // InfoPos
  PutInt64(out, compressed == kHeldContent ? 0 : data_pos);  // DataPos
  PutInt64(out, size);
  PutInt32(out, 0x5A215A21);                           // Time
  PutInt32(out, 32);                                   // Attr
  PutInt64(out, compressed == kHeldContent ? 0 : 60);  // StoredSize
  out.push_back(static_cast<char>(compressed));
  PutUInt16(out, 0644);
  PutInt64(out, 1790000000);
  TContentRecord content;
  content.digest.fill(static_cast<uint8_t>(name.size()));
  content.holder = holder;
  content.holder_pos = holder_pos;
  content.state = {1790000000123456789, 1790000000987654321, 4242, 2049};
  PutContentRecord(out, content);
  PutTextField(out, kArchiveVersion103, name);
  return out;
}

}  // namespace salvor::test
