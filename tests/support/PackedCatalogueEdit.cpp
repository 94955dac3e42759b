/*
 * Reads the catalogue of a one-volume 107 set unpacked, hands its records to a test's edit, and
 * writes a new first volume whose catalogue frame holds the edited records. OpenSet reads the
 * header properties, an int32 section count and the unpacked tail, and indexes the tail into
 * sections and records as offset and length pairs. WithRecordsEdited rebuilds the body from those
 * pairs and compresses it with Zstandard. It then puts the new packed-catalogue property in place
 * of the old one and appends the frame and the 107 magic. Last, it rewrites the total length at
 * kTotalLengthOffset103.
 */
#include "tests/support/PackedCatalogueEdit.h"

#include <gtest/gtest.h>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/KeptHolders.h"
#include "archive/TArchiveReader.h"
#include "compression/ZstdCodec.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {

namespace {

struct TOpenedSet {
  TArchiveHeader header;
  int32_t sections = 0;
  TBaseCatalogue records;
};

// The reads must come in this order: header properties, section count, then the tail they
// describe. A failed header read is only recorded by EXPECT_TRUE, and reading goes on.
TOpenedSet OpenSet(const std::string& first_volume) {
  TOpenedSet set;
  TArchiveReader in(first_volume);
  EXPECT_TRUE(ReadHeaderProperties(in, set.header));
  set.sections = in.ReadInt32();
  set.records.tail = UnpackedTail(in, set.header, set.sections);
  IndexBaseCatalogue(set.records, set.sections, first_volume);
  return set;
}

}  // namespace

TBaseCatalogue UnpackedRecords(const std::string& first_volume) {
  return OpenSet(first_volume).records;
}

std::string WithRecordsEdited(const std::string& first_volume,
                              const std::function<void(TBaseCatalogue&)>& edit) {
  TOpenedSet set = OpenSet(first_volume);
  edit(set.records);
  // Every section and record written out, none copied.
  std::string body;
  size_t next_record = 0;
  // A record goes after the section whose span holds its start, up to the next section's start or
  // the tail's end. Records must be in offset order. With sections at 0 and 40, a record at 20
  // follows section 0 and one at 50 follows section 1.
  for (size_t i = 0; i < set.records.sections.size(); ++i) {
    const auto [offset, length] = set.records.sections[i];
    // Each section and each record gets its own kPackedLiteral byte before its bytes.
    body.push_back(static_cast<char>(kPackedLiteral));
    body.append(set.records.tail, offset, length);
    const size_t section_end = i + 1 < set.records.sections.size()
                                   ? set.records.sections[i + 1].first
                                   : set.records.tail.size();
    while (next_record < set.records.records.size() &&
           set.records.records[next_record].first < section_end) {
      const auto [at, size] = set.records.records[next_record++];
      body.push_back(static_cast<char>(kPackedLiteral));
      body.append(set.records.tail, at, size);
    }
  }
  std::string frame;
  TZstdCompressor compressor;
  const TZstdSink into = [&frame](const uint8_t* b, size_t n) {
    frame.append(reinterpret_cast<const char*>(b), n);
  };
  // The whole body length is given to Begin before any byte is fed.
  compressor.Begin(3, nullptr, static_cast<int64_t>(body.size()), 0);
  compressor.Feed(reinterpret_cast<const uint8_t*>(body.data()), body.size(), into);
  compressor.End(into);

  const std::string bytes = ReadFile(first_volume);
  const TPackedCatalogue old = *set.header.properties.packed;
  TPackedCatalogue packed = old;
  packed.packed_length = static_cast<int64_t>(frame.size());
  packed.unpacked_length = static_cast<int64_t>(body.size());
  packed.digest = DigestOf(frame.data(), frame.size());
  packed.base = 0;
  // Only the bytes before the old frame are kept, so the old frame and what followed it are
  // dropped. The old property is found by its encoded bytes, and the check expects it inside the
  // catalogue.
  std::string out = bytes.substr(0, static_cast<size_t>(old.position));
  const std::string old_property = EncodePackedCatalogue(old);
  const size_t at = out.find(old_property);
  EXPECT_LT(at, static_cast<size_t>(set.header.cat_size));
  out.replace(at, old_property.size(), EncodePackedCatalogue(packed));
  out.append(frame);
  out.append(ArchiveMagic(kArchiveVersion107));
  std::string total;
  PutInt64(total, static_cast<int64_t>(out.size()));
  // The frame's length changed, so the total length field is overwritten with the new file size.
  out.replace(kTotalLengthOffset103, total.size(), total);
  return out;
}

}  // namespace salvor::test
