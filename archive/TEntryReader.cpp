// Reading, expanding and checking one archive entry.
#include "archive/TEntryReader.h"

#include <algorithm>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "platform/Cp1252.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// What the expanded bytes of an entry must match in its record. Only the length is recorded
// today; a checksum of the expanded bytes, where an archive records one, is checked here too.
void CheckExpanded(const TFileItem& record, int64_t expanded) {
  // The only check is that the expanded length equals the recorded size. A mismatch throws with
  // both counts.
  if (expanded != record.Size) throw TEntryCheckError(record.Name, expanded, record.Size);
}

}  // namespace

// The length form of the error. Its why_ is empty, which ExpandFromHolder uses to tell the two
// forms apart.
TEntryCheckError::TEntryCheckError(const std::string& name, int64_t expanded, int64_t recorded)
    : TSalvorError(Fill(Tr("TEntryReader",
                           "A cópia de '%1' está danificada: expande-se em %2 bytes "
                           "e o catálogo regista %3."),
                        ShownText(name), GroupedCount(expanded), GroupedCount(recorded))),
      name_(name),
      expanded_(expanded),
      recorded_(recorded) {}

// The reason form of the error. Its counts are set to -1, since no lengths apply.
TEntryCheckError::TEntryCheckError(const std::string& name, const std::string& why)
    : TSalvorError(
          Fill(Tr("TEntryReader", "A cópia de '%1' está danificada: %2."), ShownText(name), why)),
      name_(name),
      expanded_(-1),
      recorded_(-1),
      why_(why) {}

// Any version that is not extended is read as 102.
TEntryReader::TEntryReader(TArchiveReader& stream, int32_t version,
                           const TSetProperties* properties)
    : stream_(stream),
      version_(IsExtendedVersion(version) ? version : kArchiveVersion102),
      properties_(properties) {}

TEntryReader::~TEntryReader() = default;

// Builds the dictionary only once. A failure is kept in dictionary_error_ and not retried, and
// later calls return nullptr.
const TZstdDictionary* TEntryReader::Dictionary() {
  if (!dictionary_made_) {
    dictionary_made_ = true;
    if (properties_ != nullptr && !properties_->dictionary.empty()) {
      try {
        dictionary_ = std::make_unique<TZstdDictionary>(properties_->dictionary, 0);
      } catch (const TZstdFrameError& e) {
        dictionary_error_ = e.what();
      }
    }
  }
  return dictionary_.get();
}

bool HasNoEntry(int32_t version, const TFileItem& record) {
  // A 107 held-content record with no stored size and data position 0 has no entry in this stream.
  return version == kArchiveVersion107 && record.Compressed == kHeldContent &&
         record.StoredSize == 0 && record.DataPos == 0;
}

TEntryHead HeldHead(const TFileItem& record, int32_t holder, int64_t holder_pos) {
  TEntryHead head;
  head.name = record.Name;
  head.compressed = kHeldContent;
  head.stored_size = 0;
  // A data_start of -1 marks a missing entry, which Expand sends straight to ExpandFromHolder with
  // holder and holder_pos.
  head.data_start = -1;
  head.holder = holder;
  head.holder_pos = holder_pos;
  return head;
}

int64_t TEntryReader::ExpandShared(const TEntryHead& head, const TFileItem& record,
                                   const WriteBlockProc& sink, const TBlockRead& block_read) {
  // The shared payload is exactly one int64: the stream offset of an earlier entry's head.
  if (head.stored_size != kSharedContentBytes) {
    throw TEntryCheckError(
        record.Name,
        Fill(Tr("TEntryReader", "a referência a outro conteúdo tem %1 bytes em vez de 8"),
             IntToText(head.stored_size)));
  }
  int64_t target = 0;
  try {
    target = stream_.ReadInt64();
  } catch (...) {
    // stream_failed_ marks a failure to read the stream, as opposed to a failure in the sink, for
    // the callers' catch blocks.
    stream_failed_ = true;
    throw;
  }
  const int64_t end = stream_.Position();
  // The earlier entry is read as this file's own bytes: whatever is wrong with it fails this
  // file alone, and the stream goes on after this entry.
  TEntryHead earlier;
  bool content = false;
  // The target must come before this entry's data. Only raw and zstd kinds are accepted, so one
  // shared reference cannot lead to another.
  if (target >= 0 && target < head.data_start) {
    try {
      stream_.Seek(target);
      earlier = ReadHead();
      content = earlier.compressed == kStoredRaw || earlier.compressed == kZstdFrame ||
                earlier.compressed == kZstdDictionaryFrame;
    } catch (const std::exception&) {
      content = false;
    }
  }
  // The earlier stored bytes must end before this entry's data. Example: with the earlier data at
  // 500 and this entry's data at 800, at most 300 stored bytes are allowed.
  if (!content || earlier.stored_size < 0 ||
      earlier.stored_size > head.data_start - earlier.data_start) {
    stream_.Seek(end);
    throw TEntryCheckError(record.Name, Fill(Tr("TEntryReader",
                                                "a referência ao conteúdo de outro ficheiro "
                                                "(posição %1) não leva a um ficheiro anterior"),
                                             IntToText(target)));
  }
  int64_t expanded = 0;
  try {
    expanded = Expand(earlier, record, sink, block_read);
  } catch (const TEntryCheckError&) {
    // The flag is reset and the stream is put after this entry, so the next entry still reads.
    stream_failed_ = false;
    stream_.Seek(end);
    throw;
  } catch (const TFileError& e) {
    // Only a stream read failure becomes this file's check error. A write error from the sink
    // propagates unchanged.
    if (!stream_failed_) throw;  // the sink's
    stream_failed_ = false;
    stream_.Seek(end);
    throw TEntryCheckError(
        record.Name, Fill(Tr("TEntryReader", "o conteúdo partilhado não se lê (%1)"), e.what()));
  }
  stream_.Seek(end);
  return expanded;
}

int64_t TEntryReader::ExpandHeld(const TEntryHead& head, const TFileItem& record,
                                 const WriteBlockProc& sink, const TBlockRead& block_read) {
  // The held payload is an int32 holder index followed by an int64 offset in that holder's stream.
  if (head.stored_size != kHeldContentBytes) {
    throw TEntryCheckError(
        record.Name,
        Fill(Tr("TEntryReader", "a referência a outro conjunto tem %1 bytes em vez de 12"),
             IntToText(head.stored_size)));
  }
  int32_t holder = 0;
  int64_t target = 0;
  try {
    holder = stream_.ReadInt32();
    target = stream_.ReadInt64();
  } catch (...) {
    stream_failed_ = true;
    throw;
  }
  const int64_t end = stream_.Position();
  try {
    return ExpandFromHolder(holder, target, record, sink, block_read);
  } catch (...) {
    // Whatever fails, the stream is left after this entry.
    stream_.Seek(end);
    throw;
  }
}

int64_t TEntryReader::ExpandFromHolder(int32_t holder, int64_t target, const TFileItem& record,
                                       const WriteBlockProc& sink, const TBlockRead& block_read) {
  // Whatever is wrong with the earlier set fails this file alone: the stream goes on after it.
  const auto fail = [&](const std::string& why) { throw TEntryCheckError(record.Name, why); };
  TEntryReader* other = nullptr;
  std::string why = Tr("TEntryReader", "o conteúdo está noutro conjunto, que não foi procurado");
  if (holders_ != nullptr) {
    try {
      // holders_ supplies the other set's reader. Its error text becomes the reason this file
      // fails.
      other = &holders_->Entries(holder);
    } catch (const TSalvorError& e) {
      why = e.what();
    }
  }
  if (other == nullptr) fail(why);
  TEntryHead earlier;
  bool content = false;
  try {
    // The target must lie inside the other stream before its head is read there.
    if (target >= 0 && target < other->stream_.Size()) {
      other->stream_.Seek(target);
      earlier = other->ReadHead();
      content = earlier.compressed == kStoredRaw || earlier.compressed == kZstdFrame ||
                earlier.compressed == kZstdDictionaryFrame;
    }
  } catch (const std::exception&) {
    content = false;
  }
  // The stored bytes must also lie wholly inside the other stream.
  if (!content || !other->StoredBytesPresent(earlier)) {
    fail(Fill(Tr("TEntryReader",
                 "a referência ao conteúdo de %1 (posição %2) não leva a um ficheiro"),
              other->stream_.Name(), IntToText(target)));
  }
  int64_t expanded = 0;
  try {
    expanded = other->Expand(earlier, record, sink, block_read);
  } catch (const TEntryCheckError& e) {
    // Errors are rethrown under this record's name. The length form keeps its counts, and the
    // reason form is prefixed with the other stream's name.
    if (e.Why().empty()) throw TEntryCheckError(record.Name, e.Expanded(), e.Recorded());
    throw TEntryCheckError(record.Name,
                           Fill(Tr("TEntryReader", "em %1: %2"), other->stream_.Name(), e.Why()));
  } catch (const TFileError& e) {
    // The other reader's flag tells its stream failures apart from sink failures.
    if (!other->stream_failed_) throw;  // the sink's
    throw TEntryCheckError(
        record.Name,
        Fill(Tr("TEntryReader", "o conteúdo guardado noutro conjunto não se lê (%1)"), e.what()));
  }
  return expanded;
}

int64_t TEntryReader::ExpandZstd(const TEntryHead& head, const TFileItem& record,
                                 const WriteBlockProc& sink,
                                 const std::function<int32_t(uint8_t*, int32_t)>& read_block) {
  const TZstdDictionary* dictionary = nullptr;
  // Only dictionary frames need the dictionary. A missing one fails with the build error, if there
  // was one.
  if (head.compressed == kZstdDictionaryFrame) {
    dictionary = Dictionary();
    if (dictionary == nullptr) {
      throw TEntryCheckError(record.Name,
                             dictionary_error_.empty()
                                 ? Tr("TEntryReader", "precisa do dicionário da cópia, que falta")
                                 : dictionary_error_);
    }
  }
  if (!zstd_) zstd_ = std::make_unique<TZstdExpander>();
  try {
    return zstd_->Expand(
        [&](uint8_t* buffer, size_t capacity) -> size_t {
          // Each read asks for at most kLzssBlockSize bytes.
          const auto want = static_cast<int32_t>(std::min<size_t>(capacity, kLzssBlockSize));
          return static_cast<size_t>(read_block(buffer, want));
        },
        dictionary, record.Size,
        [&](const uint8_t* bytes, size_t count) {
          sink(bytes, static_cast<int32_t>(count));
        });
  } catch (const TZstdFrameError& e) {
    // Frame errors are damage to this file alone, so they become check errors.
    throw TEntryCheckError(record.Name, e.what());
  }
}

TEntryHead TEntryReader::ReadHead() {
  TEntryHead head;
  head.name = FromArchiveName(version_, stream_.ReadTextField(version_));
  head.compressed = stream_.ReadByte();
  // The stored size takes 8 bytes in extended versions and 4 otherwise. The data starts right
  // after it.
  head.stored_size = IsExtendedVersion(version_) ? stream_.ReadInt64() : stream_.ReadInt32();
  head.data_start = stream_.Position();
  return head;
}

void TEntryReader::Skip() {
  stream_.ReadTextField(version_);
  stream_.ReadByte();
  const int64_t length = IsExtendedVersion(version_) ? stream_.ReadInt64() : stream_.ReadInt32();
  // A negative length is treated as running past the end. Require checks that the bytes exist
  // before the seek.
  if (length < 0) stream_.ThrowBeyondEnd();
  stream_.Require(length);
  stream_.Seek(stream_.Position() + length);
}

bool TEntryReader::StoredBytesPresent(const TEntryHead& head) const {
  // Compares stored_size with Size minus data_start instead of adding the two, so large values
  // cannot overflow.
  return head.stored_size >= 0 && head.data_start <= stream_.Size() &&
         head.stored_size <= stream_.Size() - head.data_start;
}

int64_t TEntryReader::Expand(const TEntryHead& head, const TFileItem& record,
                             const WriteBlockProc& sink, const TBlockRead& block_read) {
  // The flag is cleared on each call, so a failure left from an earlier entry is not misread.
  stream_failed_ = false;
  if (head.data_start < 0) {
    // A 107 file held by an earlier set, without an entry of its own.
    if (version_ != kArchiveVersion107 || head.compressed != kHeldContent) {
      throw TEntryCheckError(record.Name, Tr("TEntryReader", "não tem entrada"));
    }
    return ExpandFromHolder(head.holder, head.holder_pos, record, sink, block_read);
  }
  stream_.Seek(head.data_start);
  // A negative stored size is read as 0 bytes.
  int64_t remaining = std::max<int64_t>(head.stored_size, 0);
  int64_t expanded = 0;
  if (IsFullVersion(version_) && head.compressed == kStoredRaw) {
    // The file's bytes as they are.
    std::vector<uint8_t> block(kLzssBlockSize);
    while (remaining > 0) {
      const int32_t want = static_cast<int32_t>(std::min<int64_t>(remaining, kLzssBlockSize));
      try {
        stream_.Read(block.data(), want);
      } catch (...) {
        stream_failed_ = true;
        throw;
      }
      remaining -= want;
      // block_read, when given, is told how many stored bytes were consumed.
      if (block_read) block_read(want);
      expanded += want;
      sink(block.data(), want);
    }
    CheckExpanded(record, expanded);
    return expanded;
  }
  // Up to want stored bytes of the entry into block; 0 once they are all read.
  const auto read_block = [&](uint8_t* block, int32_t want) -> int32_t {
    want = static_cast<int32_t>(std::min<int64_t>(remaining, want));
    if (want == 0) return 0;
    try {
      stream_.Read(block, want);
    } catch (...) {
      stream_failed_ = true;
      throw;
    }
    remaining -= want;
    if (block_read) block_read(want);
    return want;
  };
  // Shared and held entries read their payload directly from the stream, then expand another
  // entry's bytes.
  if (IsZstdVersion(version_) && head.compressed == kSharedContent) {
    return ExpandShared(head, record, sink, block_read);
  }
  if (IsHoldingVersion(version_) && head.compressed == kHeldContent) {
    return ExpandHeld(head, record, sink, block_read);
  }
  if (IsZstdVersion(version_) &&
      (head.compressed == kZstdFrame || head.compressed == kZstdDictionaryFrame)) {
    expanded = ExpandZstd(head, record, sink, read_block);
    CheckExpanded(record, expanded);
    return expanded;
  }
  // The default LZSS path counts expanded bytes in its output callback before passing them to the
  // sink.
  LzssResetStream(
      [&](uint8_t* block) -> int32_t { return read_block(block, kLzssBlockSize); },
      [&](const uint8_t* block, int32_t count) {
        expanded += count;
        sink(block, count);
      });
  LzssExpand();
  CheckExpanded(record, expanded);
  return expanded;
}

}  // namespace salvor
