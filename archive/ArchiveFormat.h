// The archive stream, shared by the writer (backup) and the readers (restore, list, verify).
//
//   offset 0          catalogue: header, then each section record followed by its file records
//   CatSize           magic "ZDFK0102"
//   CatSize + 8       one file entry per file, in catalogue order
//   total length - 8  magic "ZDFK0102"
//
// Header: magic (8), label (8, NUL-padded), volume count, CatSize, total length (Int32 each),
// title, author (short strings), date (8-byte double), notes (short string), options, volume
// size, section count (Int32). Section record: path, include, exclude (short strings),
// ParentIndex, file count (Int32). File record: Volume, InfoPos, DataPos, Size, Time, Attr,
// StoredSize (Int32), Compressed (byte), Name (short string). File entry: Name (short string),
// Compressed (byte), StoredSize (Int32), the LZSS stream. Int32 little-endian; a short string is
// one length byte and at most 255 bytes, longer texts are cut.
//
// Version 105 ("ZDFK0105") is 104 with a block of set properties in its header (the codec and
// level, the set's zstd dictionary) and entries holding zstd frames (Compressed 5, and 6 with the
// set's dictionary).
// Version 104 ("ZDFK0104") is laid out as 103; an entry may hold the file's bytes as they are
// (Compressed 2), a symbolic link's target (3) or a hard link's reference to an earlier entry (4).
// Version 103 ("ZDFK0103") has the same structure with UTF-8 texts of a 16-bit length, 64-bit
// CatSize, total length, InfoPos, DataPos, Size and StoredSize, and per file its permission bits
// and its modification time in UTC seconds; docs/archive-format.md gives both byte for byte.
// Texts reach these encoders already in their stored form (archive/ArchiveText.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace salvor {

class TMyBackup;

constexpr int32_t kArchiveVersion102 = 102;
constexpr int32_t kArchiveVersion103 = 103;
constexpr std::string_view kArchiveMagic = "ZDFK0102";
constexpr std::string_view kArchiveMagic103 = "ZDFK0103";
// Version 104, the full format: the layout of 103, and entries stored as they are.
constexpr int32_t kArchiveVersion104 = 104;
constexpr std::string_view kArchiveMagic104 = "ZDFK0104";
// The Compressed byte of a 104 entry holding the file's bytes as they are (StoredSize = Size).
constexpr uint8_t kStoredRaw = 2;
// The Compressed byte of a 104 entry holding a symbolic link: its bytes are the link's target.
constexpr uint8_t kSymbolicLink = 3;
// The Compressed byte of a 104 entry holding a hard link to an earlier entry of the archive: its
// bytes are that entry's DataPos (Int64).
constexpr uint8_t kHardLink = 4;
// Version 105, the full format with zstd: 104 and a property block in the header (SetProperties.h).
constexpr int32_t kArchiveVersion105 = 105;
constexpr std::string_view kArchiveMagic105 = "ZDFK0105";
// The Compressed byte of a 105 entry holding one zstd frame of the file's bytes.
constexpr uint8_t kZstdFrame = 5;
// The Compressed byte of a 105 entry holding one zstd frame made with the set's dictionary.
constexpr uint8_t kZstdDictionaryFrame = 6;
// The Compressed byte of a 105 entry whose file has the contents of an earlier entry of the
// stream: its bytes are that entry's DataPos (Int64).
constexpr uint8_t kSharedContent = 7;
constexpr int64_t kSharedContentBytes = 8;
// Version 106, a version of a definition with history: 105 whose file records also name each
// file's contents, where they are held and the file's state (archive/HeldContents.h).
constexpr int32_t kArchiveVersion106 = 106;
constexpr std::string_view kArchiveMagic106 = "ZDFK0106";
// The Compressed byte of a 106 entry whose contents an earlier set holds: its bytes are the
// set's place in the holder table (Int32, from 1) and the DataPos of its entry there (Int64).
constexpr uint8_t kHeldContent = 8;
constexpr int64_t kHeldContentBytes = 12;
// Version 107: 106 whose sections and file records lie packed after the entries (one zstd frame,
// archive/PackedCatalogue.h), and whose files held by an earlier set have no entry.
constexpr int32_t kArchiveVersion107 = 107;
constexpr std::string_view kArchiveMagic107 = "ZDFK0107";
constexpr std::string_view kArchiveSignature = "ZDFK";
constexpr int32_t kLabelBytes = 8;
constexpr int32_t kVolumeCountOffset = 16;
constexpr int32_t kCatSizeOffset = 20;
constexpr int32_t kTotalLengthOffset = 24;
constexpr int32_t kFileRecordFixed = 29;  // seven Int32 and the Compressed byte
constexpr int32_t kMaxShortString = 255;
constexpr int32_t kMaxVolumes = 999;
constexpr int32_t kCopyChunk = 65536;
// Version 103: Volume, InfoPos, DataPos, Size, Time, Attr, StoredSize, Compressed, Mode, UtcTime.
constexpr int32_t kFileRecordFixed103 = 4 + 8 + 8 + 8 + 4 + 4 + 8 + 1 + 2 + 8;
constexpr int32_t kTotalLengthOffset103 = 28;
// Version 104 adds to each section record its directory's Mode (UInt16) and UtcTime (Int64).
constexpr int32_t kSectionStamp104 = 2 + 8;
constexpr int32_t kMaxLongString = 65535;  // a 103 text field
constexpr int32_t kMaxLongName = 4095;     // a 103 section path or file name
constexpr int32_t kPermissionBits = 0777;  // the mode bits a 103 archive records and restores
constexpr uint16_t kModeUnknown = 0xFFFF;  // a 103 Mode field for permissions not recorded

// True for the versions of the full format (104 to 107): names as the file system's bytes,
// directory stamps, raw and link entries.
constexpr bool IsFullVersion(int32_t version) {
  return version == kArchiveVersion104 || version == kArchiveVersion105 ||
         version == kArchiveVersion106 || version == kArchiveVersion107;
}
// True for the versions with a property block and zstd entries (105 to 107).
constexpr bool IsZstdVersion(int32_t version) {
  return version == kArchiveVersion105 || version == kArchiveVersion106 ||
         version == kArchiveVersion107;
}
// True for the versions whose records name each file's contents and the set that holds them, and
// whose files may be held by an earlier set (106 and 107).
constexpr bool IsHoldingVersion(int32_t version) {
  return version == kArchiveVersion106 || version == kArchiveVersion107;
}
// True for the versions laid out as 103 (103, 104 and 105): 64-bit sizes, UTF-8 texts, modes.
constexpr bool IsExtendedVersion(int32_t version) {
  return version == kArchiveVersion103 || IsFullVersion(version);
}

// The magic of a version (102 to 107).
std::string_view ArchiveMagic(int32_t version);
// Offset of the total length in the header of a version.
int32_t TotalLengthOffset(int32_t version);

// The text as stored: its first 255 bytes.
std::string_view StoredText(std::string_view text);
// Length of the short string of text: 1 + stored length.
int32_t ShortStringSize(std::string_view text);
// Appends a short string / Int32 / double to out.
void PutShortString(std::string& out, std::string_view text);
void PutInt32(std::string& out, int32_t value);
void PutDouble(std::string& out, double value);
void PutInt64(std::string& out, int64_t value);
void PutUInt16(std::string& out, uint16_t value);
// The 8 label bytes: the first 8 bytes of the stored label, NUL-padded (for 103 cut before a
// UTF-8 sequence that would not fit whole).
std::string LabelField(std::string_view label, int32_t version = kArchiveVersion102);

// The label as an archive of the version stores it: field holds the header's 8 bytes (LabelField
// of the label's stored form), label what a reader takes back from them (LabelOfField), whole
// whether that is the label itself. Every writer and reader of a header's label goes through this
// pair, so that diskette volumes, named by the label, are asked for by the name they were written
// under. Throws as ToArchiveText for a label the version cannot encode.
struct TStoredLabel {
  std::string field;
  std::string label;
  bool whole = false;
};
TStoredLabel StoredLabel(int32_t version, std::string_view label);
// The label of a header's 8 bytes: without its NUL bytes, as the program's text (throws as
// FromArchiveText).
std::string LabelOfField(int32_t version, std::string_view field);

// A text field of a version holding stored: 102 a short string, 103 a 16-bit length
// (little-endian) and at most 65,535 bytes, cut before a UTF-8 sequence that would not fit.
std::string_view StoredText(int32_t version, std::string_view stored);
int64_t TextFieldSize(int32_t version, std::string_view stored);
void PutTextField(std::string& out, int32_t version, std::string_view stored);
// Fixed bytes of a file record of a version, without the name's field (an entry head: EntryHead,
// archive/EntryHead.h).
int64_t FileRecordFixed(int32_t version);

// CatSize of a built definition (version 102); throws TOverflowError past 2,147,483,647. The
// definition's texts are converted here (ToArchiveText), as by CatalogueHeader; they throw
// TFileError for a text that the version cannot hold (ChooseArchiveVersion picks 103 then).
int32_t CatalogueSize(const TMyBackup& definition);
// CatSize of a built definition in the given version; for 102 as above. properties: the
// property block of a 105 header (EncodeSetProperties, archive/SetProperties.h); empty stands
// for a block without properties.
int64_t CatalogueSize(const TMyBackup& definition, int32_t version,
                      std::string_view properties = {});
// The catalogue header of a definition (magic ... section count) with the given fields, version
// 102.
std::string CatalogueHeader(const TMyBackup& definition, int32_t volume_count, int32_t cat_size,
                            int32_t total_length);
// As above in the given version; properties as for CatalogueSize.
std::string CatalogueHeader(const TMyBackup& definition, int32_t version, int32_t volume_count,
                            int64_t cat_size, int64_t total_length,
                            std::string_view properties = {});
// The property block that a 105 header holds for properties (4 zero bytes for none).
std::string_view PropertyBlock(std::string_view properties);

// Extension of volume k: "ZPV" for 1, else k in three digits ("002").
std::string VolumeExtension(int32_t k);

}  // namespace salvor
