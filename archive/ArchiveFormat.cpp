/*
 * Encodes the archive's header and catalogue fields as byte strings and computes the catalogue's
 * size, for the 102 layout and for the extended layouts. The Put functions append little-endian
 * integers, doubles and length-prefixed texts. The text and label functions cut a text to what its
 * field holds, so that CatalogueSize counts exactly the bytes CatalogueHeader writes. Texts are
 * turned into their stored form through ArchiveText before they are measured or written. The
 * versioned CatalogueHeader hands 102 to the older overload, narrowing cat_size and total_length
 * to Int32.
 */
#include "archive/ArchiveFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "archive/ArchiveText.h"
#include "archive/HeldContents.h"
#include "definitions/TMyBackup.h"
#include "platform/Errors.h"

namespace salvor {

std::string_view StoredText(std::string_view text) {
  // substr clamps to the text's length, so a text of 255 bytes or fewer comes back whole, and a
  // 300-byte text keeps bytes 0 to 254.
  return text.substr(0, static_cast<size_t>(kMaxShortString));
}

int32_t ShortStringSize(std::string_view text) {
  // The length byte plus the stored bytes: an empty text takes 1 byte and a 300-byte text takes
  // 256.
  return 1 + static_cast<int32_t>(StoredText(text).size());
}

void PutShortString(std::string& out, std::string_view text) {
  const std::string_view stored = StoredText(text);
  // The stored size is at most 255, so it fits the single length byte without wrapping.
  out.push_back(static_cast<char>(static_cast<unsigned char>(stored.size())));
  out.append(stored);
}

void PutInt32(std::string& out, int32_t value) {
  // Converting to unsigned first keeps the shifts well defined for negative values; -1 is written
  // as FF FF FF FF, least significant byte first.
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutDouble(std::string& out, double value) {
  uint64_t bits = 0;
  // memcpy copies the double's bit pattern as it lies in memory, and the loop writes those 64 bits
  // least significant byte first.
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 64; shift += 8) {
    out.push_back(static_cast<char>((bits >> shift) & 0xFF));
  }
}

void PutInt64(std::string& out, int64_t value) {
  const auto v = static_cast<uint64_t>(value);
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutUInt16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  // The high byte goes second, so 0x1234 is written as 34 12.
  out.push_back(static_cast<char>(value >> 8));
}

namespace {

// The first limit bytes of a UTF-8 text, without a sequence cut in two.
std::string_view CutUtf8(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

}  // namespace

std::string LabelField(std::string_view label, int32_t version) {
  const auto limit = static_cast<size_t>(kLabelBytes);
  // Extended versions cut on a UTF-8 boundary; 102 texts are single-byte Windows-1252, so a plain
  // 8-byte cut cannot split a character.
  std::string field(IsExtendedVersion(version) ? CutUtf8(label, limit) : label.substr(0, limit));
  // Pads a shorter label with NUL bytes to exactly 8; LabelOfField removes them again.
  field.resize(limit, '\0');
  return field;
}

TStoredLabel StoredLabel(int32_t version, std::string_view label) {
  TStoredLabel stored;
  // ToArchiveText throws here for a label the version cannot encode, before any field is built.
  stored.field = LabelField(ToArchiveText(version, label), version);
  stored.label = LabelOfField(version, stored.field);
  // whole is false when conversion or the 8-byte cut changed the label; a 12-byte ASCII label, for
  // example, comes back as its first 8 bytes.
  stored.whole = stored.label == label;
  return stored;
}

std::string LabelOfField(int32_t version, std::string_view field) {
  std::string bytes(field.substr(0, static_cast<size_t>(kLabelBytes)));
  // Every NUL byte is removed, not only the trailing padding, so a NUL inside the field is dropped
  // too.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  return FromArchiveText(version, bytes);
}

std::string_view ArchiveMagic(int32_t version) {
  if (version == kArchiveVersion107) return kArchiveMagic107;
  if (version == kArchiveVersion106) return kArchiveMagic106;
  if (version == kArchiveVersion105) return kArchiveMagic105;
  if (version == kArchiveVersion104) return kArchiveMagic104;
  // Any version not matched above, 102 among them, gets the 102 magic.
  return version == kArchiveVersion103 ? kArchiveMagic103 : kArchiveMagic;
}

int32_t TotalLengthOffset(int32_t version) {
  return IsExtendedVersion(version) ? kTotalLengthOffset103 : kTotalLengthOffset;
}

std::string_view StoredText(int32_t version, std::string_view stored) {
  // An extended field has a 16-bit length, so its text is cut to 65,535 bytes on a UTF-8 boundary;
  // 102 uses the 255-byte short-string cut.
  if (IsExtendedVersion(version)) return CutUtf8(stored, static_cast<size_t>(kMaxLongString));
  return StoredText(stored);
}

int64_t TextFieldSize(int32_t version, std::string_view stored) {
  // The length prefix takes one byte in 102 and two in the extended versions.
  const int64_t length_field = IsExtendedVersion(version) ? 2 : 1;
  return length_field + static_cast<int64_t>(StoredText(version, stored).size());
}

void PutTextField(std::string& out, int32_t version, std::string_view stored) {
  if (!IsExtendedVersion(version)) {
    PutShortString(out, stored);
    return;
  }
  const std::string_view text = StoredText(version, stored);
  // The cast cannot lose bits, because StoredText keeps at most 65,535 bytes.
  PutUInt16(out, static_cast<uint16_t>(text.size()));
  out.append(text);
}

int64_t FileRecordFixed(int32_t version) {
  // Holding versions append a content record of kContentRecordBytes to the fixed bytes of the 103
  // record.
  if (IsHoldingVersion(version)) return kFileRecordFixed103 + kContentRecordBytes;
  return IsExtendedVersion(version) ? kFileRecordFixed103 : kFileRecordFixed;
}

namespace {

// The fixed part of the header: magic, label, volume count, CatSize, total length (28 bytes; 36
// in version 103), the date (8) and options, volume size, section count (12).
constexpr int64_t kHeaderFixed = 16 + 12 + 8 + 12;
// In 103 the three header counts are one Int32 and two Int64 (4 + 8 + 8 = 20), giving 56 fixed
// bytes against 48 in 102.
constexpr int64_t kHeaderFixed103 = 16 + 20 + 8 + 12;
// A section record without its strings: ParentIndex and the file count.
constexpr int64_t kSectionFixed = 8;

}  // namespace

int32_t CatalogueSize(const TMyBackup& definition) {
  // The versioned overload has already thrown TOverflowError for a 102 size above the Int32
  // maximum, so this narrowing keeps the value.
  return static_cast<int32_t>(CatalogueSize(definition, kArchiveVersion102));
}

std::string_view PropertyBlock(std::string_view properties) {
  static constexpr char kNone[4] = {0, 0, 0, 0};
  // An empty view yields four zero bytes, the block without properties, so CatalogueSize and
  // CatalogueHeader agree on its length.
  return properties.empty() ? std::string_view(kNone, sizeof kNone) : properties;
}

int64_t CatalogueSize(const TMyBackup& definition, int32_t version, std::string_view properties) {
  if (IsExtendedVersion(version)) {
    auto text = [](std::string_view t) {
      // Header and mask texts are measured with the 103 field, because every extended version
      // shares its 16-bit text field.
      return TextFieldSize(kArchiveVersion103, ToArchiveText(kArchiveVersion103, t));
    };
    auto name = [version](std::string_view t) {
      // Names are converted for the actual version, since full versions keep the file system's
      // bytes, but measured with the 103 field.
      return TextFieldSize(kArchiveVersion103, ToArchiveName(version, t));
    };
    int64_t size = kHeaderFixed103 + text(definition.Title) + text(definition.Author) +
                   text(definition.Notes);
    if (IsZstdVersion(version)) size += static_cast<int64_t>(PropertyBlock(properties).size());
    // A 107 catalogue ends with the section count: its records lie packed after the entries.
    if (version == kArchiveVersion107) return size;
    const int64_t record = FileRecordFixed(version);
    for (const auto& section : definition.Sections) {
      size += name(section->Path) + text(section->IncludeText()) +
              text(section->ExcludeText()) + kSectionFixed +
              (IsFullVersion(version) ? kSectionStamp104 : 0);
      for (int32_t j = 0; j < section->FileCount; ++j) {
        size += record + name(section->GetFile(j).Name);
      }
    }
    return size;
  }
  auto text = [](std::string_view t) {
    return ShortStringSize(ToArchiveText(kArchiveVersion102, t));
  };
  int64_t size =
      kHeaderFixed + text(definition.Title) + text(definition.Author) + text(definition.Notes);
  // The 102 CatSize field is an Int32. The check inside the loop stops the sum at the first
  // section that passes the maximum; the check after it also covers a header with no sections.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  for (const auto& section : definition.Sections) {
    size += text(section->Path) + text(section->IncludeText()) + text(section->ExcludeText()) +
            kSectionFixed;
    for (int32_t j = 0; j < section->FileCount; ++j) {
      size += kFileRecordFixed + text(section->GetFile(j).Name);
    }
    if (size > kMax) throw TOverflowError();
  }
  if (size > kMax) throw TOverflowError();
  return static_cast<int32_t>(size);
}

std::string CatalogueHeader(const TMyBackup& definition, int32_t version, int32_t volume_count,
                            int64_t cat_size, int64_t total_length, std::string_view properties) {
  if (!IsExtendedVersion(version)) {
    // The narrowing relies on the 102 sizes having fit an Int32, as CatalogueSize checks for
    // CatSize.
    return CatalogueHeader(definition, volume_count, static_cast<int32_t>(cat_size),
                           static_cast<int32_t>(total_length));
  }
  auto text = [&](std::string& out, std::string_view t) {
    PutTextField(out, version, ToArchiveText(version, t));
  };
  std::string out;
  out.append(ArchiveMagic(version));
  // The label goes through StoredLabel, so its 8 bytes match what a reader recomputes from the
  // definition.
  out.append(StoredLabel(version, definition.Label).field);
  PutInt32(out, volume_count);
  PutInt64(out, cat_size);
  PutInt64(out, total_length);
  text(out, definition.Title);
  text(out, definition.Author);
  PutDouble(out, definition.Date);
  text(out, definition.Notes);
  PutInt32(out, definition.Options);
  PutInt32(out, definition.VolSizes);
  // Only zstd versions place the property block between the volume size and the section count;
  // CatalogueSize counts the same bytes.
  if (IsZstdVersion(version)) out.append(PropertyBlock(properties));
  PutInt32(out, definition.SectionCount());
  return out;
}

std::string CatalogueHeader(const TMyBackup& definition, int32_t volume_count, int32_t cat_size,
                            int32_t total_length) {
  std::string out;
  // Room for the fixed part and three full short strings; this only avoids reallocation.
  out.reserve(static_cast<size_t>(kHeaderFixed) + 3 * 256);
  auto text = [](std::string& out, std::string_view t) {
    PutShortString(out, ToArchiveText(kArchiveVersion102, t));
  };
  out.append(kArchiveMagic);
  out.append(StoredLabel(kArchiveVersion102, definition.Label).field);
  PutInt32(out, volume_count);
  PutInt32(out, cat_size);
  PutInt32(out, total_length);
  text(out, definition.Title);
  text(out, definition.Author);
  PutDouble(out, definition.Date);
  text(out, definition.Notes);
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
  // k = 2 gives "002" and k = 1000 gives "1000"; snprintf writes at most 15 characters and a
  // terminator into the 16-byte buffer.
  return text;
}

}  // namespace salvor
