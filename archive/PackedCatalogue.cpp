// Packing and unpacking a 107 set's sections and file records.
#include "archive/PackedCatalogue.h"

#include <cstring>

#include "archive/ArchiveFormat.h"
#include "archive/TArchiveReader.h"
#include "platform/Errors.h"

namespace salvor {

namespace {

// Every structural fault of a catalogue is reported as a read beyond the end of the named file, so
// a caller meets one error kind whatever the damage.
[[noreturn]] void Damaged(const std::string& name) { throw TFileError(kErrReadBeyondEnd, name); }

// Reads little-endian fields from bytes in memory, never past their end.
class TCursor {
 public:
  // The cursor keeps a view of bytes and a reference to name; both must outlive it, since neither
  // is copied.
  TCursor(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}
  size_t At() const { return at_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  void Skip(size_t count) {
    // Comparing against the bytes left, rather than adding count to at_, keeps a huge count from
    // wrapping past the end check.
    if (count > bytes_.size() - at_) Damaged(name_);
    at_ += count;
  }
  // Reads width bytes little-endian from the highest byte down: bytes 01 02 with width 2 give
  // 0x0201. A short read throws and leaves at_ unmoved.
  uint64_t Unsigned(size_t width) {
    if (width > bytes_.size() - at_) Damaged(name_);
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes_[at_ + i]);
    at_ += width;
    return value;
  }
  // The 4 bytes are taken as two's complement, so FF FF FF FF reads as -1; callers check the sign
  // themselves.
  int32_t Int32() { return static_cast<int32_t>(Unsigned(4)); }
  uint8_t Byte() { return static_cast<uint8_t>(Unsigned(1)); }
  // A text field: UInt16 length and its bytes.
  void SkipText() { Skip(static_cast<size_t>(Unsigned(2))); }
  // The bytes from start up to the cursor; a literal record is copied out this way, exactly as it
  // was skipped.
  std::string_view Since(size_t start) const { return bytes_.substr(start, at_ - start); }

 private:
  std::string_view bytes_;
  const std::string& name_;
  size_t at_ = 0;
};

// Reads past a section record; returns its file count.
int32_t SkipSectionRecord(TCursor& in, const std::string& name) {
  for (int i = 0; i < 3; ++i) in.SkipText();  // path, include and exclude masks
  in.Skip(4);                                 // ParentIndex
  const int32_t files = in.Int32();
  // The file count is read before the stamp is skipped, and its sign is checked only once the
  // whole record has proved to lie within the bytes.
  in.Skip(kSectionStamp104);
  if (files < 0) Damaged(name);
  return files;
}

void SkipFileRecord(TCursor& in) {
  // Records are unpacked into the 106 layout, so a fixed part of that version's size and a name
  // text make up every file record here.
  in.Skip(static_cast<size_t>(FileRecordFixed(kArchiveVersion106)));
  in.SkipText();  // the name
}

// Writes value little-endian over bytes already present; the string never grows, so at + width
// must lie within it.
void PutAt(std::string& bytes, size_t at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// Reads 4 bytes little-endian with no bounds check; the caller must know that at + 4 lies within
// bytes.
int32_t Int32At(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return static_cast<int32_t>(value);
}

// The set's identity as key material: its id bytes, its stream length as Int64, then its catalogue
// bytes.
void PutHolderSet(std::string& out, const THolderSet& set) {
  out.append(reinterpret_cast<const char*>(set.set_id.data()), set.set_id.size());
  PutInt64(out, set.stream_length);
  out.append(reinterpret_cast<const char*>(set.catalogue.data()), set.catalogue.size());
}

}  // namespace

// The 44 bytes of kPackedCatalogueBytes, in the order ReadPackedCatalogue reads them back:
// position, both lengths, digest, base.
std::string EncodePackedCatalogue(const TPackedCatalogue& packed) {
  std::string out;
  PutInt64(out, packed.position);
  PutInt64(out, packed.packed_length);
  PutInt64(out, packed.unpacked_length);
  out.append(reinterpret_cast<const char*>(packed.digest.data()), packed.digest.size());
  PutInt32(out, packed.base);
  return out;
}

TPackedCatalogue ReadPackedCatalogue(TArchiveReader& in) {
  TPackedCatalogue packed;
  packed.position = in.ReadInt64();
  packed.packed_length = in.ReadInt64();
  packed.unpacked_length = in.ReadInt64();
  in.Read(packed.digest.data(), static_cast<int64_t>(packed.digest.size()));
  packed.base = in.ReadInt32();
  // Only signs are checked here; nothing in this function compares the lengths with
  // kMaxPackedCatalogue.
  if (packed.position < 0 || packed.packed_length < 0 || packed.unpacked_length < 0 ||
      packed.base < 0) {
    in.ThrowBeyondEnd();
  }
  return packed;
}

// Record numbers run across sections: with sections of 3 and 1 files, the second section's file is
// record 3. The copy runs of a packed body use this numbering.
void IndexBaseCatalogue(TBaseCatalogue& base, int32_t section_count, const std::string& name) {
  base.sections.clear();
  base.records.clear();
  TCursor in(base.tail, name);
  for (int32_t i = 0; i < section_count; ++i) {
    const size_t start = in.At();
    const int32_t files = SkipSectionRecord(in, name);
    base.sections.emplace_back(start, in.At() - start);
    for (int32_t j = 0; j < files; ++j) {
      const size_t record = in.At();
      SkipFileRecord(in);
      base.records.emplace_back(record, in.At() - record);
    }
  }
  // Bytes left after the last declared record mean section_count does not fit the tail.
  if (!in.AtEnd()) Damaged(name);
}

TDigest CopyKey(const THolderSet& holder, std::string_view record) {
  std::string keyed;
  keyed.reserve(kHolderSetBytes + record.size());
  PutHolderSet(keyed, holder);
  const size_t at = keyed.size();
  keyed.append(record);
  // The Holder field is zeroed before hashing, so one record that two sets number differently in
  // their tables yields one key. A record too short to hold the field is hashed as it is.
  if (record.size() >= kRecordHolder + 4) PutAt(keyed, at + kRecordHolder, 0, 4);
  return DigestOf(keyed.data(), keyed.size());
}

std::string HeldCopyOf(const TBaseCatalogue& base, size_t j, int32_t base_place,
                       const std::vector<THolderSet>& holders, const std::string& name) {
  const auto [offset, length] = base.records[j];
  std::string record = base.tail.substr(offset, length);
  const auto compressed = static_cast<uint8_t>(record[kRecordCompressed]);
  // A link cannot be held as content, so a body that copies one is damaged.
  if (compressed == kSymbolicLink || compressed == kHardLink) Damaged(name);
  const int32_t holder = Int32At(record, kRecordHolder);
  int32_t place = base_place;
  // Holder 0 means the base holds the bytes itself, so the copy points at base_place. Holder k is
  // the base's k-th table entry, and that set's 1-based place in the new table is looked up.
  if (holder != 0) {
    // The base names the holding set in its own table; this set names it in its own.
    if (holder < 0 || static_cast<size_t>(holder) > base.holders.size()) Damaged(name);
    const THolderSet& set = base.holders[static_cast<size_t>(holder - 1)];
    place = 0;
    // The first equal entry wins if the new table names a set twice.
    for (size_t k = 0; k < holders.size() && place == 0; ++k) {
      if (holders[k] == set) place = static_cast<int32_t>(k + 1);
    }
    if (place == 0) Damaged(name);
  }
  // The copy has no entry of its own in this set: positions and stored size are zeroed and the
  // record is marked held. For example, base holder 1 = Set(2), with the new table {Set(2),
  // Set(1)}, gives place 1.
  PutAt(record, kRecordInfoPos, 0, 8);
  PutAt(record, kRecordDataPos, 0, 8);
  PutAt(record, kRecordStoredSize, 0, 8);
  record[kRecordCompressed] = static_cast<char>(kHeldContent);
  PutAt(record, kRecordHolder, static_cast<uint32_t>(place), 4);
  return record;
}

std::string UnpackCatalogueBody(const std::string& body, int32_t section_count,
                                const TBaseCatalogue* base, int32_t base_place,
                                const std::vector<THolderSet>& holders, const std::string& name) {
  TCursor in(body, name);
  std::string tail;
  // Every copy takes bytes of the base that no other copy took: the unpacked catalogue is at
  // most the body and the base together, whatever a hostile body asks for.
  std::vector<bool> section_taken(base ? base->sections.size() : 0);
  std::vector<bool> record_taken(base ? base->records.size() : 0);
  for (int32_t i = 0; i < section_count; ++i) {
    int32_t files = 0;
    const uint8_t tag = in.Byte();
    if (tag == kPackedLiteral) {
      const size_t start = in.At();
      files = SkipSectionRecord(in, name);
      tail.append(in.Since(start));
    } else if (tag == kPackedCopy && base != nullptr) {
      const int32_t j = in.Int32();
      if (j < 0 || static_cast<size_t>(j) >= base->sections.size() || section_taken[j]) {
        Damaged(name);
      }
      section_taken[j] = true;
      const auto [offset, length] = base->sections[static_cast<size_t>(j)];
      const std::string_view record(base->tail.data() + offset, length);
      TCursor section(record, name);
      files = SkipSectionRecord(section, name);
      tail.append(record);
    } else {
      Damaged(name);
    }
    // f advances by one per literal and by the run length per copy, so the slots must cover the
    // section's count exactly.
    for (int32_t f = 0; f < files;) {
      const uint8_t slot = in.Byte();
      if (slot == kPackedLiteral) {
        const size_t start = in.At();
        SkipFileRecord(in);
        tail.append(in.Since(start));
        ++f;
      } else if (slot == kPackedCopy && base != nullptr) {
        const int32_t first = in.Int32();
        const int32_t count = in.Int32();
        const auto records = static_cast<int64_t>(base->records.size());
        // count < 1 rejects empty runs, count > files - f keeps a run inside its section, and the
        // sum is taken in 64 bits so first + count cannot overflow. For example, first 3 and count
        // 2 against 4 records is damage.
        if (first < 0 || count < 1 || count > files - f ||
            static_cast<int64_t>(first) + count > records) {
          Damaged(name);
        }
        // Flags are set as the run is walked; a record already taken, or one HeldCopyOf rejects,
        // throws part-way through, and the partial tail is discarded with the exception.
        for (int32_t k = first; k < first + count; ++k) {
          if (record_taken[static_cast<size_t>(k)]) Damaged(name);
          record_taken[static_cast<size_t>(k)] = true;
          tail.append(HeldCopyOf(*base, static_cast<size_t>(k), base_place, holders, name));
        }
        f += count;
      } else {
        Damaged(name);
      }
    }
  }
  if (!in.AtEnd()) Damaged(name);
  return tail;
}

// The hash is the first sizeof(size_t) bytes of the digest as they lie in memory, so TDigest must
// hold at least that many bytes.
size_t TCatalogueBaseIndex::THash::operator()(const TDigest& digest) const {
  size_t h = 0;
  std::memcpy(&h, digest.data(), sizeof h);
  return h;
}

TCatalogueBaseIndex::TCatalogueBaseIndex(const TBaseCatalogue& base, std::function<int32_t()> use)
    : use_(std::move(use)) {
  // Keys are made in the base's own numbering of holders: a copy is taken by the set that holds
  // the bytes, whatever place each table gives it.
  for (size_t j = 0; j < base.records.size(); ++j) {
    const auto [offset, length] = base.records[j];
    const std::string_view record(base.tail.data() + offset, length);
    // Links are left out because HeldCopyOf would refuse to copy them.
    const auto compressed = static_cast<uint8_t>(record[kRecordCompressed]);
    if (compressed == kSymbolicLink || compressed == kHardLink) continue;
    const int32_t holder = Int32At(record, kRecordHolder);
    // An out-of-range holder makes the record uncopyable instead of throwing, so a writer simply
    // writes it as a literal.
    if (holder < 0 || static_cast<size_t>(holder) > base.holders.size()) continue;
    const THolderSet& set = holder == 0 ? base.self : base.holders[static_cast<size_t>(holder - 1)];
    // The record is turned into the held form HeldCopyOf would produce. Its holder number is left
    // as the base wrote it, since CopyKey zeroes that field anyway.
    std::string held(record);
    PutAt(held, kRecordInfoPos, 0, 8);
    PutAt(held, kRecordDataPos, 0, 8);
    PutAt(held, kRecordStoredSize, 0, 8);
    held[kRecordCompressed] = static_cast<char>(kHeldContent);
    // emplace keeps the first record on equal keys, so a duplicate record in the base is reachable
    // only once. Sections below behave the same way.
    records_.emplace(CopyKey(set, held), static_cast<int32_t>(j));
  }
  for (size_t j = 0; j < base.sections.size(); ++j) {
    const auto [offset, length] = base.sections[j];
    sections_.emplace(DigestOf(base.tail.data() + offset, length), static_cast<int32_t>(j));
  }
}

std::optional<int32_t> TCatalogueBaseIndex::TakeRecord(const TDigest& key) {
  const auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  const int32_t j = it->second;
  // Erasing the entry gives each base record out at most once, which matches the reader's rule
  // that a record is taken only once.
  records_.erase(it);
  return j;
}

std::optional<int32_t> TCatalogueBaseIndex::TakeSection(std::string_view record) {
  const auto it = sections_.find(DigestOf(record.data(), record.size()));
  if (it == sections_.end()) return std::nullopt;
  const int32_t j = it->second;
  sections_.erase(it);
  return j;
}

}  // namespace salvor
