// Reads the header and catalogue at the start of an archive stream into a TMyBackup, in the order
// the backup writes them. Counts are checked against the bytes that remain before anything is
// read for them, so a hostile count ends with "Read beyond end of file" at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/TMyBackup.h"
#include "restore/TArchiveReader.h"

namespace salvor {

// The header fields that the catalogue itself does not hold.
struct TArchiveHeader {
  std::string magic;  // the first 8 bytes
  int32_t version = 0;  // 103 reads the extended layout; any other the described one
  int32_t volume_count = 0;
  int64_t cat_size = 0;
  int64_t total_length = 0;
  int64_t catalogue_end = 0;  // position just after the last file record
};

// Reads from the reader's start. Returns false, having read only the magic, when the file is not
// an archive: it does not begin with the signature and four decimal version digits, or it ends
// before the header's sizes (a file that only begins like an archive). Throws TFileError "Read
// beyond end of file" for a truncated or inconsistent catalogue (in version 103 also a negative
// size or offset) and TFileError "Invalid filename" for a text that the program cannot hold.
// Texts pass through FromArchiveText for the archive's version.
// catalogue must be new (no sections). record_offsets, when given, receives the stream offset of
// every file record in catalogue order.
bool ReadCatalogue(TArchiveReader& in, TMyBackup& catalogue, TArchiveHeader& header,
                   std::vector<int64_t>* record_offsets = nullptr);

}  // namespace salvor
