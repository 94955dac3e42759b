// Header and catalogue of an archive stream.
#include "archive/CatalogueReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "archive/KeptHolders.h"
#include "archive/PackedCatalogue.h"
#include "archive/SetVolumes.h"
#include "compression/ZstdCodec.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// Smallest section record: three empty texts and two Int32.
int64_t MinSectionRecord(int32_t version) { return (IsExtendedVersion(version) ? 6 : 3) + 8; }
// Smallest file record: the fixed part and an empty name.
int64_t MinFileRecord(int32_t version) {
  return FileRecordFixed(version) + (IsExtendedVersion(version) ? 2 : 1);
}

// The signature followed by four decimal digits: anything else only begins like an archive.
bool IsArchiveMagic(const std::string& magic) {
  if (magic.size() != kArchiveMagic.size()) return false;
  if (magic.compare(0, kArchiveSignature.size(), kArchiveSignature) != 0) return false;
  return std::all_of(magic.begin() + static_cast<std::ptrdiff_t>(kArchiveSignature.size()),
                     magic.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int32_t VersionOfMagic(const std::string& magic) {
  int32_t version = 0;
  for (size_t i = kArchiveSignature.size(); i < magic.size(); ++i) {
    version = version * 10 + (magic[i] - '0');
  }
  return version;
}

// Magic, label, volume count, CatSize and total length: a shorter file is not an archive.
int64_t FixedHeaderBytes(int32_t version) {
  return IsExtendedVersion(version) ? kTotalLengthOffset103 + 8 : kTotalLengthOffset + 4;
}

std::string ReadText(TArchiveReader& in, int32_t version) {
  return FromArchiveText(version, in.ReadTextField(version));
}

// A 64-bit size or offset; a negative one is a damaged catalogue.
int64_t ReadSize64(TArchiveReader& in) {
  const int64_t value = in.ReadInt64();
  if (value < 0) in.ThrowBeyondEnd();
  return value;
}

// A count read from the data: negative or larger than the bytes behind it can hold ends here.
void CheckCount(const TArchiveReader& in, int32_t count, int64_t min_record) {
  if (count < 0 || static_cast<int64_t>(count) * min_record > in.Remaining()) in.ThrowBeyondEnd();
}

// False when the record's name is not UTF-8 and the version (103) does not keep such names;
// raw_name then holds its stored bytes.
bool ReadFileRecord103(TArchiveReader& in, int32_t version, TFileItem& item,
                       std::string& raw_name, TContentRecord* content) {
  item.Volume = in.ReadInt32();
  item.InfoPos = ReadSize64(in);
  item.DataPos = ReadSize64(in);
  item.Size = ReadSize64(in);
  item.Time = in.ReadInt32();
  item.Attr = in.ReadInt32();
  item.StoredSize = ReadSize64(in);
  item.Compressed = in.ReadByte();
  const uint16_t mode = in.ReadUInt16();
  item.Mode = mode == kModeUnknown ? -1 : mode & kPermissionBits;
  item.UtcTime = in.ReadInt64();
  if (content != nullptr) *content = ReadContentRecord(in);
  raw_name = in.ReadTextField(kArchiveVersion103);
  if (!IsFullVersion(version) && !IsValidUtf8(raw_name)) return false;
  item.Name = std::move(raw_name);
  return true;
}

void ReadFileRecord(TArchiveReader& in, int32_t version, int32_t section_index,
                    TBackupSection& section, TArchiveHeader& header,
                    std::vector<int64_t>* record_offsets) {
  const int64_t offset = in.Position();
  TFileItem item;
  if (IsExtendedVersion(version)) {
    std::string raw_name;
    TContentRecord content;
    const bool holds = IsHoldingVersion(version);
    if (!ReadFileRecord103(in, version, item, raw_name, holds ? &content : nullptr)) {
      header.left_out.push_back(
          {section_index, section.FileCount, JoinPath(section.Path, EscapedUtf8(raw_name))});
      return;
    }
    if (holds) {
      // A record must name a set of the holder table, and only an entry that refers to an
      // earlier set may name one.
      const auto holders = static_cast<int64_t>(header.properties.holders.size());
      if (content.holder > holders || (content.holder != 0) != (item.Compressed == kHeldContent)) {
        in.ThrowBeyondEnd();
      }
      header.contents.push_back(content);
    }
    if (record_offsets) record_offsets->push_back(offset);
    section.PutFile(-1, item);
    return;
  }
  if (record_offsets) record_offsets->push_back(offset);
  item.Volume = in.ReadInt32();
  item.InfoPos = in.ReadInt32();
  item.DataPos = in.ReadInt32();
  item.Size = in.ReadInt32();
  item.Time = in.ReadInt32();
  item.Attr = in.ReadInt32();
  item.StoredSize = in.ReadInt32();
  item.Compressed = in.ReadByte();
  item.Name = ReadText(in, version);
  section.PutFile(-1, item);
}


void ReadSections(TArchiveReader& in, TMyBackup& catalogue, TArchiveHeader& header,
                  int32_t section_count, int32_t names, int32_t v,
                  std::vector<int64_t>* record_offsets) {
  CheckCount(in, section_count,
             MinSectionRecord(v) + (IsFullVersion(header.version) ? kSectionStamp104 : 0));
  for (int32_t i = 0; i < section_count; ++i) {
    TBackupSection& section = *catalogue.Section(catalogue.NewSection());
    section.SetPath(FromArchiveName(names, in.ReadTextField(v)));
    section.SetIncludeText(ReadText(in, v));
    section.SetExcludeText(ReadText(in, v));
    section.ParentIndex = in.ReadInt32();
    const int32_t file_count = in.ReadInt32();
    if (IsFullVersion(header.version)) {
      const uint16_t mode = in.ReadUInt16();
      const int64_t utc_time = in.ReadInt64();
      section.SetDirStamp(mode == kModeUnknown ? -1 : mode & kPermissionBits, utc_time);
    }
    CheckCount(in, file_count, MinFileRecord(header.version));
    for (int32_t j = 0; j < file_count; ++j) {
      ReadFileRecord(in, names, i, section, header, record_offsets);
    }
  }
}

// The frame of a 107 set's packed catalogue, checked against its digest and expanded.
std::string PackedBody(TArchiveReader& in, const TArchiveHeader& header) {
  const TPackedCatalogue& packed = *header.properties.packed;
  if (packed.packed_length > kMaxPackedCatalogue || packed.unpacked_length > kMaxPackedCatalogue ||
      packed.position < header.cat_size + static_cast<int64_t>(kArchiveMagic.size())) {
    in.ThrowBeyondEnd();
  }
  // The frame lies at the stream's end: in the last volume of a set cut into volumes, which are
  // read where they lie when the reader holds only the first.
  std::unique_ptr<TArchiveReader> whole;
  TArchiveReader* source = &in;
  if (packed.position > in.Size() - packed.packed_length && header.volume_count > 1) {
    whole = std::make_unique<TArchiveReader>(SetVolumeFiles(in.Name(), header.volume_count));
    source = whole.get();
  }
  if (packed.position > source->Size() - packed.packed_length) in.ThrowBeyondEnd();
  source->Seek(packed.position);
  std::string frame(static_cast<size_t>(packed.packed_length), '\0');
  source->Read(frame.data(), packed.packed_length);
  if (DigestOf(frame.data(), frame.size()) != packed.digest) in.ThrowBeyondEnd();
  std::string body;
  // Room as the frame's own bytes make likely: a declared length alone reserves nothing large.
  body.reserve(static_cast<size_t>(std::min(packed.unpacked_length, 16 * packed.packed_length)));
  size_t at = 0;
  try {
    const int64_t length = TZstdExpander().Expand(
        [&](uint8_t* buffer, size_t capacity) {
          const size_t n = std::min(capacity, frame.size() - at);
          std::memcpy(buffer, frame.data() + at, n);
          at += n;
          return n;
        },
        nullptr, packed.unpacked_length,
        [&](const uint8_t* bytes, size_t count) {
          body.append(reinterpret_cast<const char*>(bytes), count);
        });
    if (length != packed.unpacked_length) in.ThrowBeyondEnd();
  } catch (const TZstdFrameError&) {
    in.ThrowBeyondEnd();
  }
  return body;
}

}  // namespace

std::string UnpackedTail(TArchiveReader& in, const TArchiveHeader& header, int32_t section_count) {
  if (!header.properties.packed || section_count < 0) in.ThrowBeyondEnd();
  const TPackedCatalogue& packed = *header.properties.packed;
  const std::vector<THolderSet>& holders = header.properties.holders;
  if (packed.base > static_cast<int32_t>(holders.size())) in.ThrowBeyondEnd();
  const std::string body = PackedBody(in, header);
  if (packed.base == 0) {
    return UnpackCatalogueBody(body, section_count, nullptr, 0, holders, in.Name());
  }
  TBaseCatalogue base;
  const THolderSet& holder = holders[static_cast<size_t>(packed.base - 1)];
  const std::string directory = DirectoryOf(in.Name());
  TArchiveHeader base_header;
  std::unique_ptr<TArchiveReader> stream;
  try {
    stream = OpenHolderSet(directory, holder, base_header);
    ReadBaseCatalogue(*stream, base_header, holder, base);
  } catch (const TSalvorError& e) {
    throw TMissingBaseError(Fill(
        Tr("CatalogueReader", "O catálogo de %1 precisa de outro conjunto: %2"), in.Name(),
        e.what()));
  }
  return UnpackCatalogueBody(body, section_count, &base, packed.base, holders, in.Name());
}

void ReadBaseCatalogue(TArchiveReader& in, const TArchiveHeader& header, const THolderSet& self,
                       TBaseCatalogue& base) {
  const int32_t section_count = in.ReadInt32();
  // A base is packed alone: a catalogue never needs more than one other set's.
  if (header.version != kArchiveVersion107 || !header.properties.packed ||
      header.properties.packed->base != 0 || in.Position() != header.cat_size) {
    throw TSalvorError(Fill(Tr("CatalogueReader",
                               "%1 não é um conjunto cujo catálogo outros possam copiar"),
                            in.Name()));
  }
  base.tail = UnpackedTail(in, header, section_count);
  IndexBaseCatalogue(base, section_count, in.Name());
  base.holders = header.properties.holders;
  base.self = self;
}

std::string LeftOutText(const TLeftOutRecord& entry) {
  return Fill(Tr("CatalogueReader", "nome que não é UTF-8, deixado de fora: %1"), entry.shown);
}

bool ReadArchiveHeader(TArchiveReader& in, TArchiveHeader& header) {
  in.Seek(0);
  header.left_out.clear();
  std::string magic(static_cast<size_t>(std::min<int64_t>(in.Size(), kArchiveMagic.size())), '\0');
  in.Read(magic.data(), static_cast<int64_t>(magic.size()));
  if (!IsArchiveMagic(magic) || in.Size() < FixedHeaderBytes(VersionOfMagic(magic))) {
    header.catalogue_end = in.Position();
    return false;
  }
  header.magic = magic;
  header.version = VersionOfMagic(magic);
  header.label_field.assign(kLabelBytes, '\0');
  in.Read(header.label_field.data(), kLabelBytes);
  header.volume_count = in.ReadInt32();
  if (IsExtendedVersion(header.version)) {
    header.cat_size = ReadSize64(in);
    header.total_length = ReadSize64(in);
  } else {
    header.cat_size = in.ReadInt32();
    header.total_length = in.ReadInt32();
  }
  return true;
}

bool ReadCatalogue(TArchiveReader& in, TMyBackup& catalogue, TArchiveHeader& header,
                   std::vector<int64_t>* record_offsets) {
  if (!ReadArchiveHeader(in, header)) return false;
  const int32_t v = IsExtendedVersion(header.version) ? kArchiveVersion103 : kArchiveVersion102;
  // The full format keeps names and section paths as the file system's bytes.
  const int32_t names = IsFullVersion(header.version) ? header.version : v;
  catalogue.SetLabel(LabelOfField(v, header.label_field));

  catalogue.SetTitle(ReadText(in, v));
  catalogue.SetAuthor(ReadText(in, v));
  catalogue.SetDate(in.ReadDouble());
  catalogue.SetNotes(ReadText(in, v));
  catalogue.SetOptions(in.ReadInt32());
  catalogue.SetVolSizes(in.ReadInt32());
  header.properties = IsZstdVersion(header.version) ? ReadSetProperties(in) : TSetProperties{};
  header.contents.clear();
  if (IsHoldingVersion(header.version) && header.properties.holder_room < 0) {
    in.ThrowBeyondEnd();  // a 106 set always has its holder table
  }
  if ((header.version == kArchiveVersion107) != header.properties.packed.has_value()) {
    in.ThrowBeyondEnd();  // a 107 set always has its packed catalogue, no other set has one
  }

  const int32_t section_count = in.ReadInt32();
  if (header.version == kArchiveVersion107) {
    // The header ends here; the sections and records lie packed after the entries.
    if (in.Position() != header.cat_size) in.ThrowBeyondEnd();
    TArchiveReader unpacked(in.Name(), UnpackedTail(in, header, section_count));
    ReadSections(unpacked, catalogue, header, section_count, names, v, record_offsets);
    if (unpacked.Remaining() != 0) in.ThrowBeyondEnd();
    // A 107 record holds InfoPos 0: its place is in the packed frame, not in the stream.
    if (record_offsets) std::fill(record_offsets->begin(), record_offsets->end(), 0);
    header.catalogue_end = header.cat_size;
    return true;
  }
  ReadSections(in, catalogue, header, section_count, names, v, record_offsets);
  header.catalogue_end = in.Position();
  return true;
}

}  // namespace salvor
