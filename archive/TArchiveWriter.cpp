/*
 * Writes one archive stream in a single pass. The catalogue builds up in its own file while
 * entries are appended to the data file from offset cat_size on, leaving room at the start of the
 * data file. Finish or FinishPacked then copies the catalogue into that reserved start. Both files
 * are written through TAppender, which gathers appends into kCopyChunk blocks and, once a sealing
 * writer is set, hands flushed blocks to it by offset instead of writing the file. The calls must
 * run in this order: SealAs if the stream is sealed, then Begin, then sections, entries and
 * records, then one Finish call, then Close. In version 107, records and sections that match the
 * copy base are written as copy operations that refer to the base.
 */
#include "archive/TArchiveWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "archive/EntryHead.h"
#include "archive/HeldContents.h"
#include "archive/TStoredCopy.h"
#include "compression/ZstdCodec.h"
#include "definitions/TBackupSection.h"
#include "definitions/TMyBackup.h"
#include "platform/Errors.h"

namespace salvor {

// Hashes the chunk that covers stream offsets [at, at+count) in up to two pieces, skipping the
// four bytes from kVolumeCountOffset. A chunk that lies wholly inside those four bytes feeds
// nothing. A chunk that straddles them feeds its head, then its tail.
void HashWithoutVolumeCount(TStreamHash& hash, int64_t at, const char* bytes, int64_t count) {
  constexpr int64_t kFrom = kVolumeCountOffset, kTo = kVolumeCountOffset + 4;
  const int64_t end = at + count;
  // The head piece stops at whichever comes first, the chunk's end or kFrom, so a chunk ending
  // before the count is hashed whole.
  if (at < kFrom) hash.Update(bytes, static_cast<size_t>(std::min(end, kFrom) - at));
  if (end > kTo) {
    // The tail starts at kTo, or at the chunk's own start when that lies past the count.
    const int64_t from = std::max(at, kTo);
    hash.Update(bytes + (from - at), static_cast<size_t>(end - from));
  }
}

TArchiveWriter::TAppender::TAppender(TByteFile file, TVolumeHash* hash)
    : file_(std::move(file)), hash_(hash) {
  // The buffer never grows past one block, because Append flushes as soon as it is full.
  pending_.reserve(static_cast<size_t>(kCopyChunk));
}

void TArchiveWriter::TAppender::Append(const void* bytes, size_t count) {
  const auto* p = static_cast<const char*>(bytes);
  // The hash receives each byte at its logical offset, which counts bytes still pending. So it
  // sees stream order even though the file write comes later.
  if (hash_ != nullptr) hash_->Write(Position(), bytes, count);
  while (count > 0) {
    // Fills the block and flushes it each time it reaches kCopyChunk. Example: with 65000 bytes
    // pending and a 1000-byte append, 536 bytes complete the block, the block is flushed, and 464
    // bytes start the next one.
    const size_t room = static_cast<size_t>(kCopyChunk) - pending_.size();
    const size_t n = std::min(room, count);
    pending_.append(p, n);
    p += n;
    count -= n;
    if (pending_.size() == static_cast<size_t>(kCopyChunk)) Flush();
  }
}

void TArchiveWriter::TAppender::Flush() {
  if (pending_.empty()) return;
  // The sealing writer is told the offset (written_) because it places bytes by position. The
  // plain file is written at its current seek position.
  if (sealing_ != nullptr) {
    sealing_->Write(written_, pending_.data(), static_cast<int64_t>(pending_.size()));
  } else {
    file_.Write(pending_.data(), static_cast<int32_t>(pending_.size()));
  }
  written_ += static_cast<int64_t>(pending_.size());
  pending_.clear();
}

void TArchiveWriter::TAppender::Reposition(int64_t position) {
  // Pending bytes are flushed first so they land at the old position. Under sealing, only the
  // offset bookkeeping changes.
  Flush();
  if (sealing_ == nullptr) file_.Seek(position);
  written_ = position;
}

TArchiveWriter::TArchiveWriter(const std::string& catalogue_file, const std::string& data_file)
    : TArchiveWriter(TByteFile(catalogue_file, TOpenMode::Create),
                     TByteFile(data_file, TOpenMode::Create)) {}

// Only data_ is hashed, because the catalogue's bytes reach the stream hash later, when
// CopyCatalogue copies them into the stream. copy_buffer_ is the one scratch block for reading
// back, copying and packing.
TArchiveWriter::TArchiveWriter(TByteFile catalogue_file, TByteFile data_file)
    : catalogue_(std::move(catalogue_file)),
      data_(std::move(data_file), &stream_hash_),
      copy_buffer_(kCopyChunk) {}

void TArchiveWriter::SealAs(const TSecretBytes& data_key, const TSealedHeader& header) {
  // Keeps its own copy of the key bytes and the header, so the caller's objects need not outlive
  // this call. Nothing is sealed until Begin.
  seal_key_ = std::make_unique<TSecretBytes>(data_key.Size());
  std::memcpy(seal_key_->Data(), data_key.Data(), data_key.Size());
  seal_header_ = std::make_unique<TSealedHeader>(header);
}

const TSealedHeader* TArchiveWriter::Sealed() const {
  // A header whose plain_length is not positive counts as unfinished, so the stream reads as being
  // in the clear.
  return seal_header_ && seal_header_->plain_length > 0 ? seal_header_.get() : nullptr;
}

void TArchiveWriter::Begin(const TMyBackup& definition, int64_t cat_size, int32_t version,
                           std::string_view properties) {
  cat_size_ = cat_size;
  version_ = version;
  // The sealing writer must be in place before any data byte is flushed, so every byte of the
  // stream goes through it.
  if (seal_key_) {
    sealing_ = std::make_unique<TSealingWriter>(data_.File(), *seal_key_, *seal_header_, cat_size);
    data_.SealWith(sealing_.get());
  }
  catalogue_.Append(CatalogueHeader(definition, version, 1, cat_size, 0, properties));
  // Skips the first cat_size bytes of the stream, which CopyCatalogue fills in later. A plain file
  // is seeked there; a sealed one only moves the offset.
  data_.Reposition(cat_size);
  const std::string_view magic = ArchiveMagic(version);
  data_.Append(magic.data(), magic.size());
}

void TArchiveWriter::SetCopyBase(std::unique_ptr<TCatalogueBaseIndex> base) {
  copy_base_ = std::move(base);
}

// Emits one copy operation for base records run_first_ through run_first_+run_count_-1. Example:
// first 40 and count 3 copy records 40, 41 and 42.
void TArchiveWriter::FlushCopyRun() {
  if (run_count_ == 0) return;
  std::string op(1, static_cast<char>(kPackedCopy));
  PutInt32(op, run_first_);
  PutInt32(op, run_count_);
  catalogue_.Append(op);
  run_count_ = 0;
}

void TArchiveWriter::FlushSection(bool copied) {
  if (!section_pending_) return;
  section_pending_ = false;
  // The base is asked for a matching section only when the section's first file record was copied,
  // so a section is copied only together with its files.
  const std::optional<int32_t> same =
      copied && copy_base_ ? copy_base_->TakeSection(pending_section_) : std::nullopt;
  std::string tagged(1, static_cast<char>(same ? kPackedCopy : kPackedLiteral));
  if (same) {
    copy_base_->Use();
    // A copied section carries just the base index; a literal one carries the whole encoded
    // record.
    PutInt32(tagged, *same);
  } else {
    tagged.append(pending_section_);
  }
  catalogue_.Append(tagged);
}

void TArchiveWriter::AddSection(const TBackupSection& section) {
  // scratch_ is reused across records, so it is cleared before each section is encoded.
  scratch_.clear();
  PutTextField(scratch_, version_, ToArchiveName(version_, section.Path));
  PutTextField(scratch_, version_, ToArchiveText(version_, section.IncludeText()));
  PutTextField(scratch_, version_, ToArchiveText(version_, section.ExcludeText()));
  PutInt32(scratch_, section.ParentIndex);
  PutInt32(scratch_, section.FileCount);
  if (IsFullVersion(version_)) {
    // A negative mode means it is unknown and is stored as kModeUnknown. Otherwise only the
    // permission bits are kept.
    PutUInt16(scratch_, section.DirMode() < 0
                            ? kModeUnknown
                            : static_cast<uint16_t>(section.DirMode() & kPermissionBits));
    PutInt64(scratch_, section.DirUtcTime());
  }
  if (version_ == kArchiveVersion107) {
    // A run of copied records ends with its section; the section's record waits for its first
    // file: it is copied only with it, so that a version copies from an earlier one only where
    // files are the same.
    FlushCopyRun();
    // A section that got no file records before this one is written here, as a literal.
    FlushSection(false);
    pending_section_ = scratch_;
    section_pending_ = true;
    return;
  }
  // Versions before 107 write each section record at once, unchanged.
  catalogue_.Append(scratch_);
}

void TArchiveWriter::AddEntryHead(const TFileItem& item) {
  // The entry hash restarts with the head bytes, so LastEntryDigest covers the head and the stored
  // bytes together.
  scratch_ = EntryHead(version_, item);
  data_.Append(scratch_);
  entry_hash_.Reset();
  entry_hash_.Update(scratch_.data(), scratch_.size());
}

void TArchiveWriter::AddEntry(const TFileItem& item, TStoredCopy& stored) {
  AddEntryHead(item);
  // By the time this check runs, the head has already been appended to the data file.
  if (stored.Size() != item.StoredSize) {
    throw TSalvorError("The stored copy of " + item.Name + " is " + std::to_string(stored.Size()) +
                       " bytes long instead of " + std::to_string(item.StoredSize));
  }
  // Each chunk goes to the stream, which updates the stream hash, and to the entry hash.
  stored.ForEachChunk([this](const char* bytes, size_t count) {
    data_.Append(bytes, count);
    entry_hash_.Update(bytes, count);
  });
  last_entry_ = entry_hash_.Digest();
}

bool TArchiveWriter::SameStoredBytes(int64_t at, TStoredCopy& stored) {
  // Flushes first so the file holds every byte up to end before it is read back.
  data_.Flush();
  TByteFile& file = data_.File();
  const int64_t end = data_.Position();
  // Example: with end 1000, at 900 and a 150-byte copy, only 100 bytes exist there, so the answer
  // is false without any read.
  if (at < 0 || stored.Size() > end - at) return false;
  bool same = true;
  if (sealing_) {
    stored.ForEachChunk([&](const char* bytes, size_t count) {
      // After the first mismatch, the remaining chunks are skipped rather than read.
      if (!same) return;
      // The sealed path reads by offset and advances at itself. It never seeks the file, which
      // belongs to the sealing writer.
      sealing_->Read(at, copy_buffer_.data(), static_cast<int64_t>(count));
      same = std::memcmp(bytes, copy_buffer_.data(), count) == 0;
      at += static_cast<int64_t>(count);
    });
    return same;
  }
  try {
    file.Seek(at);
    stored.ForEachChunk([&](const char* bytes, size_t count) {
      if (!same) return;
      file.ReadExact(copy_buffer_.data(), static_cast<int32_t>(count));
      same = std::memcmp(bytes, copy_buffer_.data(), count) == 0;
    });
  } catch (...) {
    // The file is put back at the stream's end on both success and failure, so later appends
    // continue where they left off.
    file.Seek(end);
    throw;
  }
  file.Seek(end);
  return same;
}

void TArchiveWriter::RewriteHeader(const TMyBackup& definition, std::string_view properties) {
  // The header is rebuilt with total length 0, as in Begin. It is written over the catalogue's
  // start in place, after a flush, so pending bytes are not written at the wrong offset.
  const std::string header = CatalogueHeader(definition, version_, 1, cat_size_, 0, properties);
  catalogue_.Flush();
  TByteFile& file = catalogue_.File();
  const int64_t end = catalogue_.Position();
  file.Seek(0);
  file.Write(header.data(), static_cast<int32_t>(header.size()));
  file.Seek(end);
}

void TArchiveWriter::AddFileRecord(const TFileItem& item, const TContentRecord* content,
                                   const THolderSet* holder) {
  scratch_.clear();
  // Extended versions store positions and sizes in 64 bits and add the mode and UTC time. Holding
  // versions also append the content record, which is then required.
  if (IsExtendedVersion(version_)) {
    PutInt32(scratch_, item.Volume);
    PutInt64(scratch_, item.InfoPos);
    PutInt64(scratch_, item.DataPos);
    PutInt64(scratch_, item.Size);
    PutInt32(scratch_, item.Time);
    PutInt32(scratch_, item.Attr);
    PutInt64(scratch_, item.StoredSize);
    scratch_.push_back(static_cast<char>(item.Compressed));
    PutUInt16(scratch_, item.Mode < 0 ? kModeUnknown : static_cast<uint16_t>(item.Mode & kPermissionBits));
    PutInt64(scratch_, item.UtcTime);
    if (IsHoldingVersion(version_)) {
      if (content == nullptr) throw TSalvorError("The record of " + item.Name + " has no content");
      PutContentRecord(scratch_, *content);
    }
  } else {
    // The engine has checked that every value fits in 32 bits.
    PutInt32(scratch_, item.Volume);
    PutInt32(scratch_, static_cast<int32_t>(item.InfoPos));
    PutInt32(scratch_, static_cast<int32_t>(item.DataPos));
    PutInt32(scratch_, static_cast<int32_t>(item.Size));
    PutInt32(scratch_, item.Time);
    PutInt32(scratch_, item.Attr);
    PutInt32(scratch_, static_cast<int32_t>(item.StoredSize));
    scratch_.push_back(static_cast<char>(item.Compressed));
  }
  PutTextField(scratch_, version_, ToArchiveName(version_, item.Name));
  // A copy is sought only when there is a base, a holder set, and the record holds its content
  // elsewhere. The key combines the holder set with the encoded record bytes.
  if (version_ == kArchiveVersion107) {
    std::optional<int32_t> copied;
    if (copy_base_ && holder != nullptr && item.Compressed == kHeldContent) {
      copied = copy_base_->TakeRecord(CopyKey(*holder, scratch_));
    }
    // The pending section is decided by the first record that follows it. Later calls find nothing
    // pending and do nothing.
    FlushSection(copied.has_value());
    if (copied) copy_base_->Use();
    // Extends the run when this copy continues it. Example: with a run from 40 of count 2, copy 42
    // makes count 3, while copy 50 flushes 40×2 and starts a new run at 50.
    if (copied && run_count_ > 0 && *copied == run_first_ + run_count_) {
      ++run_count_;
      return;
    }
    FlushCopyRun();
    if (copied) {
      run_first_ = *copied;
      run_count_ = 1;
      return;
    }
    // A literal record in 107 gets a one-byte tag before its encoded bytes.
    catalogue_.Append(std::string(1, static_cast<char>(kPackedLiteral)));
  }
  catalogue_.Append(scratch_);
}

void TArchiveWriter::AppendClosingMagic(int64_t total_length) {
  const std::string_view magic = ArchiveMagic(version_);
  data_.Append(magic.data(), magic.size());
  // Flushing makes Position reflect every byte actually written before the length is compared.
  data_.Flush();
  if (data_.Position() != total_length) {
    throw TSalvorError("The archive stream is " + std::to_string(data_.Position()) +
                       " bytes long instead of " + std::to_string(total_length));
  }
}

void TArchiveWriter::Finish(int64_t total_length) {
  // The catalogue must exactly fill the space reserved in front of the data, since CopyCatalogue
  // copies cat_size_ bytes.
  if (catalogue_.Position() != cat_size_) {
    throw TSalvorError("The catalogue is " + std::to_string(catalogue_.Position()) +
                       " bytes long instead of " + std::to_string(cat_size_));
  }
  AppendClosingMagic(total_length);

  catalogue_.Flush();
  TByteFile& catalogue = catalogue_.File();
  std::string total;
  // The total length takes 8 bytes in extended versions and 4 otherwise, written over the
  // placeholder that Begin left.
  if (IsExtendedVersion(version_)) {
    PutInt64(total, total_length);
  } else {
    PutInt32(total, static_cast<int32_t>(total_length));
  }
  catalogue.Seek(TotalLengthOffset(version_));
  catalogue.Write(total.data(), static_cast<int32_t>(total.size()));

  CopyCatalogue(total_length);
}

void TArchiveWriter::CopyCatalogue(int64_t total_length) {
  TByteFile& catalogue = catalogue_.File();
  // Each catalogue chunk is written at the same offset in the stream. Plain data is written in
  // order from 0, and sealed data is written by offset.
  catalogue.Seek(0);
  TByteFile& data = data_.File();
  // A sealed stream's file is the sealing's alone: its batches may still be going in.
  if (!sealing_) data.Seek(0);
  int64_t rest = cat_size_;
  int64_t at = 0;
  TStreamHash catalogue_hash;
  while (rest > 0) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(rest, kCopyChunk));
    catalogue.ReadExact(copy_buffer_.data(), chunk);
    if (sealing_) {
      sealing_->Write(at, copy_buffer_.data(), chunk);
    } else {
      data.Write(copy_buffer_.data(), chunk);
    }
    // The stream hash takes bytes by offset, so this first part can be fed after the data that
    // follows it.
    stream_hash_.Write(at, copy_buffer_.data(), static_cast<size_t>(chunk));
    HashWithoutVolumeCount(catalogue_hash, at, copy_buffer_.data(), chunk);
    // The label is the header's bytes at offsets 8 through 15, taken from the first chunk.
    if (at == 0) label_bytes_.assign(copy_buffer_.data() + 8, 8);
    at += chunk;
    rest -= chunk;
  }
  catalogue_digest_ = catalogue_hash.Digest();
  stream_digest_ = stream_hash_.Finish(total_length);
  // Moves the data position back to the stream's end, past the catalogue just copied in.
  data_.Reposition(total_length);
  if (sealing_) {
    *seal_header_ = sealing_->Finish(total_length);
    stream_digest_ = sealing_->Digest();
  }
}

int64_t TArchiveWriter::FinishPacked(const TMyBackup& definition, TSetProperties properties,
                                     int64_t total_length, int32_t level) {
  // Writes any pending run or section first, so the catalogue body is complete before it is read
  // back.
  FlushCopyRun();
  FlushSection(false);
  catalogue_.Flush();
  TByteFile& catalogue = catalogue_.File();
  const int64_t body_end = catalogue_.Position();
  TPackedCatalogue packed;
  packed.position = data_.Position();
  // Only the body past the header is packed. The header stays at cat_size_ bytes at the stream's
  // start.
  packed.unpacked_length = body_end - cat_size_;
  packed.base = copy_base_ ? copy_base_->Place() : 0;
  // The sections and records, read back from the catalogue file, go after the last entry as one
  // frame, made on this thread: the same bytes whatever the number of jobs.
  TZstdCompressor compressor;
  TStreamHash frame_hash;
  const TZstdSink sink = [&](const uint8_t* bytes, size_t count) {
    data_.Append(bytes, count);
    frame_hash.Update(bytes, count);
  };
  // The compressor is given the body's exact length, unpacked_length, before any bytes.
  compressor.Begin(level, nullptr, packed.unpacked_length, 0);
  catalogue.Seek(cat_size_);
  for (int64_t rest = packed.unpacked_length; rest > 0;) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(rest, kCopyChunk));
    catalogue.ReadExact(copy_buffer_.data(), chunk);
    compressor.Feed(reinterpret_cast<const uint8_t*>(copy_buffer_.data()),
                    static_cast<size_t>(chunk), sink);
    rest -= chunk;
  }
  compressor.End(sink);
  packed.packed_length = data_.Position() - packed.position;
  packed.digest = frame_hash.Digest();
  properties.packed = packed;
  // Example: with total_length 10000 and a 1200-byte frame, the header records 11200, and the
  // closing magic must leave the stream at 11200.
  const int64_t total = total_length + packed.packed_length;
  const std::string header = CatalogueHeader(definition, version_, 1, cat_size_, total,
                                             EncodeSetProperties(properties));
  // The header with the packed block must fit the reserved space exactly, or the copy would be cut
  // short or leave stale bytes.
  if (static_cast<int64_t>(header.size()) != cat_size_) {
    throw TSalvorError("The header is " + std::to_string(header.size()) +
                       " bytes long instead of " + std::to_string(cat_size_));
  }
  catalogue.Seek(0);
  catalogue.Write(header.data(), static_cast<int32_t>(header.size()));
  AppendClosingMagic(total);
  CopyCatalogue(total);
  return total;
}

TByteFile& TArchiveWriter::DataFile() {
  // Flushes so the file returned holds every appended byte.
  data_.Flush();
  return data_.File();
}

void TArchiveWriter::Close() {
  // Flushes happen before the sealing writer is detached, so the last pending block still goes
  // through it.
  data_.Flush();
  catalogue_.Flush();
  // The sealing's last batch is in (or abandoned) before its file is closed.
  data_.SealWith(nullptr);
  sealing_.reset();
  if (data_.File().IsOpen()) data_.File().Close();
  if (catalogue_.File().IsOpen()) catalogue_.File().Close();
}

}  // namespace salvor
