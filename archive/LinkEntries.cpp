/*
 * Classifies archive entries by their Compressed byte, checks a symbolic link's target before it
 * is restored, and encodes or decodes a hard link's 8-byte reference. The link kinds count only in
 * full-format versions; in other versions the same byte values make an entry a plain file.
 * IsLinkEntry and EntryKindName test the same two values, so a list and a restore agree on an
 * entry's kind.
 */
#include "archive/LinkEntries.h"

#include "archive/ArchiveFormat.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

bool IsLinkEntry(int32_t version, uint8_t compressed) {
  return IsFullVersion(version) && (compressed == kSymbolicLink || compressed == kHardLink);
}

bool IsContentEntry(uint8_t compressed) {
  return compressed <= kStoredRaw || compressed == kZstdFrame ||
         compressed == kZstdDictionaryFrame || compressed == kSharedContent ||
         compressed == kHeldContent;
}

std::string LinkTargetProblem(std::string_view target) {
  if (target.empty()) return Tr("LinkEntries", "ligação simbólica sem destino");
  if (static_cast<int64_t>(target.size()) > kMaxLinkTarget) {
    return Tr("LinkEntries", "destino da ligação simbólica com mais de 4095 bytes");
  }
  if (target.find('\0') != std::string_view::npos) {
    return Tr("LinkEntries", "destino da ligação simbólica com um byte NUL");
  }
  return std::string();
}

std::string HardLinkBytes(int64_t data_pos) {
  std::string bytes;
  PutInt64(bytes, data_pos);
  return bytes;
}

int64_t HardLinkReference(std::string_view bytes) {
  if (static_cast<int64_t>(bytes.size()) != kHardLinkBytes) return -1;
  uint64_t value = 0;
  // Decodes little-endian, with the last byte the most significant: bytes 01 00 00 00 00 00 00 00
  // give 1.
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
  const auto position = static_cast<int64_t>(value);
  // A value with its top bit set reads as negative and is refused as -1.
  return position < 0 ? -1 : position;
}

const char* EntryKindName(int32_t version, uint8_t compressed) {
  if (IsFullVersion(version) && compressed == kSymbolicLink) return "link";
  if (IsFullVersion(version) && compressed == kHardLink) return "hardlink";
  return "file";
}

}  // namespace salvor
