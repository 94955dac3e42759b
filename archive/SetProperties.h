// The property block of a version-105 catalogue header: what a reader must know of the whole set
// before it reads an entry. The block is an Int32 byte count, then properties, each a UInt16 tag,
// an Int32 length and that many bytes. A reader skips a tag below 0x8000 that it does not know
// (it only informs) and refuses a set that holds a tag from 0x8000 up that it does not know (the
// set cannot be read without it). No tag appears twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/HeldContents.h"
#include "archive/PackedCatalogue.h"

namespace salvor {

class TArchiveReader;

// Tags of the properties this program writes and reads.
constexpr uint16_t kPropertyCodec = 1;       // codec (1 = zstd) and level (a signed byte)
constexpr uint16_t kPropertyDictionary = 2;  // the set's zstd dictionary
constexpr uint16_t kPropertyEveryFileRead = 3;  // 106: the run read every file (no bytes)
// From this tag up a property is needed to read the set.
constexpr uint16_t kPropertyRequired = 0x8000;
// The sets whose entries a 106 set refers to (HeldContents.h).
constexpr uint16_t kPropertyHolders = 0x8001;
// Where a 107 set's sections and file records lie packed (PackedCatalogue.h).
constexpr uint16_t kPropertyPackedCatalogue = 0x8002;
// The longest dictionary a reader takes.
constexpr int64_t kMaxDictionaryBytes = 1024 * 1024;
constexpr uint8_t kCodecZstd = 1;

struct TSetProperties {
  uint8_t codec = 0;  // 0: none recorded
  int8_t level = 0;
  std::string dictionary;  // empty: the set has none
  // The holder table (106): room for holder_room sets, holders those filled in; holder_room -1
  // when the set has no table.
  std::vector<THolderSet> holders;
  int32_t holder_room = -1;
  // The run read every file, trusting no recorded state (106; a first run, or a reread).
  bool every_file_read = false;
  // Where the packed catalogue lies (107); absent in the other versions.
  std::optional<TPackedCatalogue> packed;
};

// The block as a 105 header stores it, its Int32 byte count first.
std::string EncodeSetProperties(const TSetProperties& properties);
// Reads a block at the reader's position. Throws "Read beyond end of file" for a block cut short
// or inconsistent (a property passing its block, a negative length, a tag given twice, a
// dictionary longer than kMaxDictionaryBytes), and TSalvorError for a required tag it does not
// know.
TSetProperties ReadSetProperties(TArchiveReader& in);

}  // namespace salvor
