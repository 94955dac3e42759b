#include "definitions/TFileItem.h"

#include "platform/Errors.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string PackFileItem(const TFileItem& item) {
  std::string packed;
  packed.reserve(kPackedEntryHead + item.Name.size());
  packed += IntToRawText(item.Volume);
  packed += IntToRawText(item.InfoPos);
  packed += IntToRawText(item.DataPos);
  packed += IntToRawText(item.Size);
  packed += IntToRawText(item.Time);
  packed += IntToRawText(item.Attr);
  packed += IntToRawText(item.StoredSize);
  // The flag has one character: a value above 9 (only ever read from a damaged archive) keeps
  // its meaning "not 0" as 9 instead of pushing the name two characters along.
  packed += IntToText(item.Compressed > 9 ? 9 : item.Compressed);
  packed += item.Name;
  return packed;
}

TFileItem UnpackFileItem(const std::string& packed) {
  if (packed.size() < static_cast<size_t>(kPackedEntryHead)) {
    throw TListError(static_cast<int64_t>(packed.size()));
  }
  auto raw = [&packed](size_t at) { return RawTextToInt(packed.substr(at, 4)); };
  TFileItem item;
  item.Volume = raw(0);
  item.InfoPos = raw(4);
  item.DataPos = raw(8);
  item.Size = raw(12);
  item.Time = raw(16);
  item.Attr = raw(20);
  item.StoredSize = raw(24);
  item.Compressed = static_cast<uint8_t>(TextToInt(packed.substr(28, 1)));
  item.Name = packed.substr(kPackedEntryHead);
  return item;
}

}  // namespace salvor
