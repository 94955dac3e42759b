// The head of a file's entry in the stream, before its stored bytes: the name (byte for byte as in
// the file record), the Compressed byte and StoredSize. The writer appends these bytes, and every
// sum over entries (the choice of a version, the length of a stream being written) counts their
// length: one routine for a file and a link alike, so a name that one of them can hold the other
// sizes the same.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/TFileItem.h"

namespace salvor {

// The entry head of item in an archive of the version: 102 a short string, Compressed and an
// Int32 StoredSize; 103 and 104 a text field, Compressed and an Int64 StoredSize. The name is
// stored as ToArchiveName stores it (version 104: its exact bytes); throws as ToArchiveName for
// a name the version cannot hold.
std::string EntryHead(int32_t version, const TFileItem& item);
// The length of EntryHead(version, item).
int64_t EntryHeadLength(int32_t version, const TFileItem& item);

}  // namespace salvor
