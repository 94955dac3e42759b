/*
 * Turns a file entry into one string and back: a head of numbers at fixed offsets, followed by the
 * name. UnpackFileItem reads exactly what PackFileItem writes, so the offsets in both must change
 * together.
 */
#include "definitions/TFileItem.h"

#include "platform/Errors.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Writes the 8 bytes low byte first. Raw64 reads them back starting from the highest.
void PutRaw64(std::string& packed, int64_t value) {
  const auto v = static_cast<uint64_t>(value);
  for (int shift = 0; shift < 64; shift += 8) packed.push_back(static_cast<char>(v >> shift));
}

int64_t Raw64(const std::string& packed, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(packed[at + i]);
  return static_cast<int64_t>(v);
}

}  // namespace

std::string PackFileItem(const TFileItem& item) {
  std::string packed;
  packed.reserve(kPackedEntryHead + item.Name.size());
  packed += IntToRawText(item.Volume);
  PutRaw64(packed, item.InfoPos);
  PutRaw64(packed, item.DataPos);
  PutRaw64(packed, item.Size);
  packed += IntToRawText(item.Time);
  packed += IntToRawText(item.Attr);
  PutRaw64(packed, item.StoredSize);
  // The flag has one character: a value above 9 (only ever read from a damaged archive) keeps
  // its meaning "not 0" as 9 instead of pushing the name two characters along.
  packed += IntToText(item.Compressed > 9 ? 9 : item.Compressed);
  packed += IntToRawText(item.Mode);
  PutRaw64(packed, item.UtcTime);
  packed += item.Name;
  return packed;
}

TFileItem UnpackFileItem(const std::string& packed) {
  // A string shorter than the head cannot hold the fields, so it is rejected with its length.
  if (packed.size() < static_cast<size_t>(kPackedEntryHead)) {
    throw TListError(static_cast<int64_t>(packed.size()));
  }
  // The 4-character fields start at 0, 28, 32 and 45 and the 8-byte fields at 4, 12, 20, 36 and
  // 49. The one-digit flag sits at 44, and the name runs from kPackedEntryHead on.
  auto raw = [&packed](size_t at) { return RawTextToInt(packed.substr(at, 4)); };
  TFileItem item;
  item.Volume = raw(0);
  item.InfoPos = Raw64(packed, 4);
  item.DataPos = Raw64(packed, 12);
  item.Size = Raw64(packed, 20);
  item.Time = raw(28);
  item.Attr = raw(32);
  item.StoredSize = Raw64(packed, 36);
  item.Compressed = static_cast<uint8_t>(TextToInt(packed.substr(44, 1)));
  item.Mode = raw(45);
  item.UtcTime = Raw64(packed, 49);
  item.Name = packed.substr(kPackedEntryHead);
  return item;
}

}  // namespace salvor
