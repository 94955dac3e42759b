// The catalogue of a 107 set: its sections and file records lie after the last entry, packed into
// one zstd frame, and the header says where (property 8002). The frame's bytes hold, per section,
// a tag and either the section record or the number of a section of a base set whose record is
// the same; then, for each of the section's files, a tag and either the file record or a run of
// consecutive records of the base set, each taken as this set holds it: a file that the base set
// held (itself or in a set of its own table) is held by this set at the same place. A version
// whose files are mostly those of an earlier version so costs a few bytes per directory.
// Reading unpacks the frame into the sections and records as version 106 lays them out, so that
// one reader reads both.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/HeldContents.h"
#include "integrity/Checksum.h"

namespace salvor {

class TArchiveReader;

struct TPackedCatalogue {
  int64_t position = 0;         // stream offset of the frame (just after the last entry)
  int64_t packed_length = 0;    // bytes of the frame
  int64_t unpacked_length = 0;  // bytes it expands into
  TDigest digest{};             // XXH3-128 of the frame's bytes
  int32_t base = 0;             // 0: packed alone; k: copies records of set k of the holder table
};

constexpr int32_t kPackedCatalogueBytes = 8 + 8 + 8 + 16 + 4;
// The most bytes a packed catalogue may take or expand into.
constexpr int64_t kMaxPackedCatalogue = int64_t{1} << 30;
// Tags of the packed body.
constexpr uint8_t kPackedLiteral = 0;  // a section or file record follows as 106 lays it out
constexpr uint8_t kPackedCopy = 1;     // a section number (Int32), or a first record and a count

std::string EncodePackedCatalogue(const TPackedCatalogue& packed);
// Reads the property's 44 bytes; a negative position, length or base is a damaged catalogue.
TPackedCatalogue ReadPackedCatalogue(TArchiveReader& in);

// The sections and records of a set packed alone, as 106 lays them out, with where each lies.
struct TBaseCatalogue {
  std::string tail;
  std::vector<std::pair<size_t, size_t>> sections;  // offset and length of each section record
  std::vector<std::pair<size_t, size_t>> records;   // offset and length of each file record
  std::vector<THolderSet> holders;                  // its holder table
  THolderSet self;                                  // the set itself, as a table names it
};

// Finds the section and file records of base.tail (section_count sections). Throws "Read beyond
// end of file" naming name when the bytes are not such records.
void IndexBaseCatalogue(TBaseCatalogue& base, int32_t section_count, const std::string& name);

// The key a file record is copied by: the set that holds its bytes and the record's bytes but
// its Holder field (which each set numbers in its own table).
TDigest CopyKey(const THolderSet& holder, std::string_view record);

// Record j of base as a set that names base at base_place of its table (holders) holds it: no
// entry of its own (InfoPos, DataPos and StoredSize 0, Compressed 8), its bytes held where base
// said. Throws "Read beyond end of file" naming name when the record cannot be held so (a link,
// or a holder that the table does not name).
std::string HeldCopyOf(const TBaseCatalogue& base, size_t j, int32_t base_place,
                       const std::vector<THolderSet>& holders, const std::string& name);

// The sections and records (106 layout) of a packed body of section_count sections. base: the
// set its copies come from (nullptr for a body packed alone, where a copy is damage). A copy
// takes each record and section of the base at most once. Throws "Read beyond end of file"
// naming name for a damaged body.
std::string UnpackCatalogueBody(const std::string& body, int32_t section_count,
                                const TBaseCatalogue* base, int32_t base_place,
                                const std::vector<THolderSet>& holders, const std::string& name);

// The writer's view of a base set: which of its records and sections a new record or section
// equals. Each is given out once.
class TCatalogueBaseIndex {
 public:
  // use gives the base its place in the new set's holder table; it is called at the first copy.
  TCatalogueBaseIndex(const TBaseCatalogue& base, std::function<int32_t()> use);
  // The base's place in the new set's holder table, given at the first copy; 0 while nothing was
  // copied (the catalogue then needs no other set).
  int32_t Place() const { return place_; }
  // Gives the base its place, for a copy.
  void Use() {
    if (place_ == 0) place_ = use_();
  }
  // The base record whose held copy has this key, or nothing.
  std::optional<int32_t> TakeRecord(const TDigest& key);
  // The base section whose record has exactly these bytes, or nothing.
  std::optional<int32_t> TakeSection(std::string_view record);

 private:
  struct THash {
    size_t operator()(const TDigest& digest) const;
  };
  std::function<int32_t()> use_;
  int32_t place_ = 0;
  std::unordered_map<TDigest, int32_t, THash> records_;
  std::unordered_map<TDigest, int32_t, THash> sections_;
};

// Offsets of the fields of a 106 file record that a held copy changes.
constexpr size_t kRecordInfoPos = 4;
constexpr size_t kRecordDataPos = 12;
constexpr size_t kRecordStoredSize = 36;
constexpr size_t kRecordCompressed = 44;
constexpr size_t kRecordHolder = 87;

}  // namespace salvor
