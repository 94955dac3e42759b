// Reads the header and catalogue at the start of an archive stream into a TMyBackup, in the order
// the backup writes them. Counts are checked against the bytes that remain before anything is
// read for them, so a hostile count ends with "Read beyond end of file" at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/TMyBackup.h"
#include "archive/HeldContents.h"
#include "archive/PackedCatalogue.h"
#include "archive/SetProperties.h"
#include "archive/TArchiveReader.h"
#include "platform/Errors.h"

namespace salvor {

// A file record of a version-103 catalogue whose name is not UTF-8 (version 104 keeps such names
// with their bytes): the program cannot hold it,
// so the entry is left out of its section and the rest of the archive reads on. Its data entry
// still lies in the stream, in catalogue order, before the entry of file `before` of `section`
// (or after the section's last file when `before` is its FileCount).
struct TLeftOutRecord {
  int32_t section = 0;    // 0-based
  int32_t before = 0;     // index among the section's files that were kept
  std::string shown;      // the section path and the name, each byte that is not UTF-8 as \xHH
};

// The warning that names a left-out entry.
std::string LeftOutText(const TLeftOutRecord& entry);

// The header fields that the catalogue itself does not hold.
struct TArchiveHeader {
  std::string magic;  // the first 8 bytes
  int32_t version = 0;  // 103 reads the extended layout; any other the described one
  std::string label_field;  // the label as stored, kLabelBytes bytes
  int32_t volume_count = 0;
  int64_t cat_size = 0;
  int64_t total_length = 0;
  int64_t catalogue_end = 0;  // position just after the last file record
  TSetProperties properties;  // version 105: the codec and the set's dictionary
  // Version 106: the content fields of every file record kept, in catalogue order.
  std::vector<TContentRecord> contents;
  std::vector<TLeftOutRecord> left_out;  // in catalogue order
};

// Reads the fixed header (magic, label, volume count, CatSize, total length) from the reader's
// start into header; the reader is left just after it. Returns false, having read only the
// magic, when the file is not an archive (as ReadCatalogue). Throws TFileError "Read beyond end of
// file" for a version-103 or 104 size that is negative.
bool ReadArchiveHeader(TArchiveReader& in, TArchiveHeader& header);

// Reads from the reader's start. Returns false, having read only the magic, when the file is not
// an archive: it does not begin with the signature and four decimal version digits, or it ends
// before the header's sizes (a file that only begins like an archive). Throws TFileError "Read
// beyond end of file" for a truncated or inconsistent catalogue (in version 103 also a negative
// size or offset) and TFileError "Invalid filename" for a text other than a file name that the
// program cannot hold; a file name that is not UTF-8 leaves out only its entry (header.left_out)
// in version 103, and is kept as it is in 104.
// Texts pass through FromArchiveText, names and section paths through FromArchiveName, for the
// archive's version.
// catalogue must be new (no sections). record_offsets, when given, receives the stream offset of
// every file record that was kept, in catalogue order.
bool ReadCatalogue(TArchiveReader& in, TMyBackup& catalogue, TArchiveHeader& header,
                   std::vector<int64_t>* record_offsets = nullptr);

// A 107 catalogue that copies records of a set that is not there, or does not read (the message
// names it).
class TMissingBaseError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
};

// The sections and file records of a 107 set, as 106 lays them out: its packed frame (found through
// the header's properties, read through the header and the section count) expanded, and the
// records it copies taken from its base set, found beside it. Throws "Read beyond end of file"
// for a damaged frame and TMissingBaseError naming the base set when it is not there or not one.
std::string UnpackedTail(TArchiveReader& in, const TArchiveHeader& header, int32_t section_count);

// Reads the sections and records of a set whose records others copy (a 107 set packed alone),
// its header and properties read (the reader just before the section count); self: the set as a
// holder table names it.
void ReadBaseCatalogue(TArchiveReader& in, const TArchiveHeader& header, const THolderSet& self,
                       TBaseCatalogue& base);

}  // namespace salvor
