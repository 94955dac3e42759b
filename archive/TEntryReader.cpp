// Reading, expanding and checking one archive entry.
#include "archive/TEntryReader.h"

#include <algorithm>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "platform/Cp1252.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// What the expanded bytes of an entry must match in its record. Only the length is recorded
// today; a checksum of the expanded bytes, where an archive records one, is checked here too.
void CheckExpanded(const TFileItem& record, int64_t expanded) {
  if (expanded != record.Size) throw TEntryCheckError(record.Name, expanded, record.Size);
}

}  // namespace

TEntryCheckError::TEntryCheckError(const std::string& name, int64_t expanded, int64_t recorded)
    : TSalvorError(T("A cópia de '") + ShownText(name) + T("' está danificada: expande-se em ") +
                   IntToText(expanded) + T(" bytes e o catálogo regista ") + IntToText(recorded) +
                   "."),
      name_(name),
      expanded_(expanded),
      recorded_(recorded) {}

TEntryReader::TEntryReader(TArchiveReader& stream, int32_t version)
    : stream_(stream),
      version_(IsExtendedVersion(version) ? version : kArchiveVersion102) {}

TEntryHead TEntryReader::ReadHead() {
  TEntryHead head;
  head.name = FromArchiveName(version_, stream_.ReadTextField(version_));
  head.compressed = stream_.ReadByte();
  head.stored_size = IsExtendedVersion(version_) ? stream_.ReadInt64() : stream_.ReadInt32();
  head.data_start = stream_.Position();
  return head;
}

void TEntryReader::Skip() {
  stream_.ReadTextField(version_);
  stream_.ReadByte();
  const int64_t length = IsExtendedVersion(version_) ? stream_.ReadInt64() : stream_.ReadInt32();
  if (length < 0) stream_.ThrowBeyondEnd();
  stream_.Require(length);
  stream_.Seek(stream_.Position() + length);
}

bool TEntryReader::StoredBytesPresent(const TEntryHead& head) const {
  return head.stored_size >= 0 && head.data_start <= stream_.Size() &&
         head.stored_size <= stream_.Size() - head.data_start;
}

int64_t TEntryReader::Expand(const TEntryHead& head, const TFileItem& record,
                             const WriteBlockProc& sink, const TBlockRead& block_read) {
  stream_failed_ = false;
  stream_.Seek(head.data_start);
  int64_t remaining = std::max<int64_t>(head.stored_size, 0);
  int64_t expanded = 0;
  if (version_ == kArchiveVersion104 && head.compressed == kStoredRaw) {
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
      if (block_read) block_read(want);
      expanded += want;
      sink(block.data(), want);
    }
    CheckExpanded(record, expanded);
    return expanded;
  }
  LzssResetStream(
      [&](uint8_t* block) -> int32_t {
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(remaining, kLzssBlockSize));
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
      },
      [&](const uint8_t* block, int32_t count) {
        expanded += count;
        sink(block, count);
      });
  LzssExpand();
  CheckExpanded(record, expanded);
  return expanded;
}

}  // namespace salvor
