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
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace salvor {

class TMyBackup;

constexpr std::string_view kArchiveMagic = "ZDFK0102";
constexpr std::string_view kArchiveSignature = "ZDFK";
constexpr int32_t kLabelBytes = 8;
constexpr int32_t kVolumeCountOffset = 16;
constexpr int32_t kCatSizeOffset = 20;
constexpr int32_t kTotalLengthOffset = 24;
constexpr int32_t kFileRecordFixed = 29;  // seven Int32 and the Compressed byte
constexpr int32_t kEntryHeadFixed = 6;    // length byte, Compressed byte, StoredSize
constexpr int32_t kMaxShortString = 255;
constexpr int32_t kMaxVolumes = 999;
constexpr int32_t kCopyChunk = 65536;

// The text as stored: its first 255 bytes.
std::string_view StoredText(std::string_view text);
// Length of the short string of text: 1 + stored length.
int32_t ShortStringSize(std::string_view text);
// Appends a short string / Int32 / double to out.
void PutShortString(std::string& out, std::string_view text);
void PutInt32(std::string& out, int32_t value);
void PutDouble(std::string& out, double value);
// The 8 label bytes: the first 8 bytes of the label, NUL-padded.
std::string LabelField(std::string_view label);

// CatSize of a built definition; throws TOverflowError past 2,147,483,647.
int32_t CatalogueSize(const TMyBackup& definition);
// The catalogue header of a definition (magic ... section count) with the given fields.
std::string CatalogueHeader(const TMyBackup& definition, int32_t volume_count, int32_t cat_size,
                            int32_t total_length);

// Extension of volume k: "ZPV" for 1, else k in three digits ("002").
std::string VolumeExtension(int32_t k);

}  // namespace salvor
