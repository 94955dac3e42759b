// The link entries of a full-format archive as a reader takes them: the stored bytes read and
// checked (a symbolic link's target, a hard link's reference), and the earlier content entries
// that a hard link may name. Never trusts the archive: a link that cannot be restored throws
// TLinkEntryError with the reason, for that entry alone.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "definitions/TFileItem.h"
#include "platform/Errors.h"
#include "archive/TArchiveReader.h"
#include "archive/TEntryReader.h"

namespace salvor {

// A link entry that cannot be restored; what() is the reason, in Portuguese.
class TLinkEntryError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
};

struct TLinkEntry {
  uint8_t kind = 0;        // kSymbolicLink or kHardLink
  std::string target;      // a symbolic link's target, its bytes as stored
  int64_t reference = -1;  // a hard link's: the DataPos of the entry holding the file
};

// Reads the stored bytes of the link entry whose head was just read (record: its file record),
// leaving the stream at the end of the entry. Throws TLinkEntryError when the head's kind
// differs from the record's, when the stored size differs from the record's or is out of bounds
// (a symbolic link: Size, 1 to 4095; a hard link: 8), or for a target that is empty or holds a
// NUL byte. A stream cut short throws its own error.
TLinkEntry ReadLinkEntry(TArchiveReader& stream, const TEntryHead& head, const TFileItem& record);

// The content entries (regular files) met so far in a stream, by their DataPos.
class TEarlierEntries {
 public:
  struct TPlace {
    int32_t section = 0;  // 0-based
    int32_t file = 0;
    bool written = false;  // restored by this run
  };
  void Clear() { places_.clear(); }
  void Add(int64_t data_pos, int32_t section, int32_t file) {
    places_[data_pos] = TPlace{section, file, false};
  }
  // Marks the content entry at data_pos as restored by this run.
  void MarkWritten(int64_t data_pos) {
    const auto it = places_.find(data_pos);
    if (it != places_.end()) it->second.written = true;
  }
  // The content entry at data_pos; throws TLinkEntryError when none came before.
  TPlace& Referred(int64_t data_pos);

 private:
  std::unordered_map<int64_t, TPlace> places_;
};

}  // namespace salvor
