// Copying stored entries from the kept sets.
#include "backup/EntryCopier.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/KeptHolders.h"
#include "platform/Errors.h"
#include "routines/Translate.h"

namespace salvor {

// Only references are kept, and no set is opened here; each set is opened the first time Copy
// needs one of its entries.
TEntryCopier::TEntryCopier(const TContentBase& base, const TZstdSettings& settings)
    : base_(base), settings_(settings) {}

TEntryCopier::~TEntryCopier() = default;

// Opens a kept set once and caches it in opened_ under its number. Later calls return the same
// reader, so its position is wherever the last Copy left it.
TEntryCopier::TOpened& TEntryCopier::Open(int32_t set) {
  std::unique_ptr<TOpened>& slot = opened_[set];
  if (!slot) {
    auto opened = std::make_unique<TOpened>();
    opened->stream = OpenSetVolumes(base_.VolumesOf(set));
    // A header that cannot be read, or a version that is not a zstd one, rejects the set before
    // any entry is read.
    if (!ReadHeaderProperties(*opened->stream, opened->header) ||
        !IsZstdVersion(opened->header.version)) {
      throw TSalvorError(Fill(Tr("EntryCopier", "%1 já não é a cópia que era"),
                              opened->stream->Name()));
    }
    // The entry reader points into header.properties of the same heap object, so the pointer stays
    // valid when the unique_ptr moves into slot.
    opened->entries = std::make_unique<TEntryReader>(*opened->stream, opened->header.version,
                                                     &opened->header.properties);
    // The slot is filled only after the checks pass. After a throw, operator[] has left a null
    // slot, and the next call tries the set again.
    slot = std::move(opened);
  }
  return *slot;
}

// The frame must come out strictly shorter, or the bytes are stored as they are. For example, with
// small_file 4096 and a dictionary, a 3000-byte file gives a dictionary frame; a 3100-byte frame
// would store the 3000 bytes raw.
uint8_t TEntryCopier::Compress(const std::string& bytes, TStoredCopy& out) {
  const auto size = static_cast<int64_t>(bytes.size());
  const bool small = settings_.dictionary != nullptr && size <= settings_.small_file;
  std::string frame;
  if (!zstd_) zstd_ = std::make_unique<TZstdCompressor>();
  zstd_->Begin(settings_.level, small ? settings_.dictionary : nullptr, size, 0);
  const TZstdSink into = [&frame](const uint8_t* b, size_t n) {
    frame.append(reinterpret_cast<const char*>(b), n);
  };
  zstd_->Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), into);
  zstd_->End(into);
  const bool shorter = static_cast<int64_t>(frame.size()) < size;
  const std::string& stored = shorter ? frame : bytes;
  // Append takes an int32_t count, so the stored bytes go out in pieces of at most kCopyChunk.
  for (size_t at = 0; at < stored.size(); at += kCopyChunk) {
    const size_t n = std::min<size_t>(kCopyChunk, stored.size() - at);
    out.Append(reinterpret_cast<const uint8_t*>(stored.data() + at), static_cast<int32_t>(n));
  }
  return !shorter ? kStoredRaw : small ? kZstdDictionaryFrame : kZstdFrame;
}

uint8_t TEntryCopier::Copy(const TBaseContent& where, const std::string& name, TStoredCopy& out) {
  // Declared outside the try so the handler can tell whether Open succeeded.
  TOpened* opened = nullptr;
  try {
    opened = &Open(where.set);
    TArchiveReader& stream = *opened->stream;
    stream.Seek(where.holder_pos);
    const TEntryHead head = opened->entries->ReadHead();
    const bool content = head.compressed == kStoredRaw || head.compressed == kZstdFrame ||
                         head.compressed == kZstdDictionaryFrame;
    // Any other kind of entry, or stored bytes that stop short, is handled as reading past the end
    // of the set.
    if (!content || !opened->entries->StoredBytesPresent(head)) stream.ThrowBeyondEnd();
    if (head.compressed != kZstdDictionaryFrame) {
      // Raw bytes and frames without a dictionary are the new set's as they are.
      std::vector<uint8_t> block(kCopyChunk);
      // Copies exactly stored_size bytes. An entry with none stored appends nothing.
      for (int64_t left = head.stored_size; left > 0;) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, kCopyChunk));
        stream.Read(block.data(), n);
        out.Append(block.data(), n);
        left -= n;
      }
      return head.compressed;
    }
    // Expand is given the file's name and listed size.
    TFileItem record;
    record.Name = name;
    record.Size = where.size;
    std::string bytes;
    // The whole expanded file is held in memory before it is compressed again.
    opened->entries->Expand(head, record, [&bytes](const uint8_t* b, int32_t n) {
      bytes.append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
    });
    return Compress(bytes, out);
  } catch (const TSalvorError& e) {
    // Names the opened stream when Open got that far, otherwise the set's first volume.
    const std::string set = opened != nullptr ? opened->stream->Name()
                                              : base_.VolumesOf(where.set).front();
    throw TSalvorError(Fill(Tr("EntryCopier", "O conteúdo de %1 não se copia de %2: %3"), name,
                            set, e.what()));
  }
}

}  // namespace salvor
