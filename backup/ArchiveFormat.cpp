#include "backup/ArchiveFormat.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "definitions/TMyBackup.h"
#include "platform/Errors.h"

namespace salvor {

std::string_view StoredText(std::string_view text) {
  return text.substr(0, static_cast<size_t>(kMaxShortString));
}

int32_t ShortStringSize(std::string_view text) {
  return 1 + static_cast<int32_t>(StoredText(text).size());
}

void PutShortString(std::string& out, std::string_view text) {
  const std::string_view stored = StoredText(text);
  out.push_back(static_cast<char>(static_cast<unsigned char>(stored.size())));
  out.append(stored);
}

void PutInt32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutDouble(std::string& out, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 64; shift += 8) {
    out.push_back(static_cast<char>((bits >> shift) & 0xFF));
  }
}

std::string LabelField(std::string_view label) {
  std::string field(label.substr(0, static_cast<size_t>(kLabelBytes)));
  field.resize(static_cast<size_t>(kLabelBytes), '\0');
  return field;
}

namespace {

// The fixed part of the header: magic, label, volume count, CatSize, total length (28 bytes),
// the date (8) and options, volume size, section count (12).
constexpr int64_t kHeaderFixed = 16 + 12 + 8 + 12;
// A section record without its strings: ParentIndex and the file count.
constexpr int64_t kSectionFixed = 8;

}  // namespace

int32_t CatalogueSize(const TMyBackup& definition) {
  int64_t size = kHeaderFixed + ShortStringSize(definition.Title) +
                 ShortStringSize(definition.Author) + ShortStringSize(definition.Notes);
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  for (const auto& section : definition.Sections) {
    size += ShortStringSize(section->Path) + ShortStringSize(section->IncludeText()) +
            ShortStringSize(section->ExcludeText()) + kSectionFixed;
    for (int32_t j = 0; j < section->FileCount; ++j) {
      size += kFileRecordFixed + ShortStringSize(section->GetFile(j).Name);
    }
    if (size > kMax) throw TOverflowError();
  }
  if (size > kMax) throw TOverflowError();
  return static_cast<int32_t>(size);
}

std::string CatalogueHeader(const TMyBackup& definition, int32_t volume_count, int32_t cat_size,
                            int32_t total_length) {
  std::string out;
  out.reserve(static_cast<size_t>(kHeaderFixed) + 3 * 256);
  out.append(kArchiveMagic);
  out.append(LabelField(definition.Label));
  PutInt32(out, volume_count);
  PutInt32(out, cat_size);
  PutInt32(out, total_length);
  PutShortString(out, definition.Title);
  PutShortString(out, definition.Author);
  PutDouble(out, definition.Date);
  PutShortString(out, definition.Notes);
  PutInt32(out, definition.Options);
  PutInt32(out, definition.VolSizes);
  PutInt32(out, definition.SectionCount());
  return out;
}

std::string VolumeExtension(int32_t k) {
  if (k == 1) return "ZPV";
  char text[16];
  // Three digits up to 999; the cutter never names a volume beyond that, but a larger number is
  // written whole rather than cut to a wrong one.
  std::snprintf(text, sizeof text, "%03d", static_cast<int>(k));
  return text;
}

}  // namespace salvor
