// One entry of an archive stream, read the same way by a restore, a verification and a
// comparison: its head (name, Compressed byte and stored size, in the widths of the archive's
// version), then its LZSS stream expanded block by block into a sink, and the expanded bytes
// checked against the file's record in the catalogue. Every entry holds an LZSS stream, whatever
// its Compressed byte says. LzssStartup must have been called; one entry at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "compression/LZSS32.h"
#include "definitions/TFileItem.h"
#include "platform/Errors.h"
#include "archive/TArchiveReader.h"

namespace salvor {

// The head of an entry as the data part stores it.
struct TEntryHead {
  std::string name;         // a program text
  uint8_t compressed = 0;   // as stored
  int64_t stored_size = 0;  // the head's own length of the stored bytes (may be hostile)
  int64_t data_start = 0;   // stream position of the first stored byte
};

// An entry whose expanded bytes are not what its record says: the file it would give is not the
// one that was backed up. what() names the file and both lengths.
class TEntryCheckError : public TSalvorError {
 public:
  TEntryCheckError(const std::string& name, int64_t expanded, int64_t recorded);
  const std::string& Name() const { return name_; }
  int64_t Expanded() const { return expanded_; }
  int64_t Recorded() const { return recorded_; }

 private:
  std::string name_;
  int64_t expanded_;
  int64_t recorded_;
};

class TEntryReader {
 public:
  // Called after each block of stored bytes is read, with its count (progress, window events).
  using TBlockRead = std::function<void(int32_t count)>;

  // version: the archive's version (103 reads 103 widths, any other 102).
  TEntryReader(TArchiveReader& stream, int32_t version);
  TEntryReader(const TEntryReader&) = delete;
  TEntryReader& operator=(const TEntryReader&) = delete;

  // Reads the head at the stream's position; a head cut short throws "Read beyond end of file"
  // naming the stream.
  TEntryHead ReadHead();
  // Reads past the entry at the stream's position without taking its name as a text (an entry
  // that the catalogue left out). Throws "Read beyond end of file" when the entry is cut short.
  void Skip();
  // True when the head's stored bytes are all in the stream.
  bool StoredBytesPresent(const TEntryHead& head) const;
  // Expands the stored bytes just after head into sink, then checks them against record (the
  // file's record in the catalogue): throws TEntryCheckError when they differ. Returns the
  // expanded length. The stream is left at the end of the entry unless reading it failed.
  // Whatever sink or block_read throws passes out unchanged, and so do the stream's errors.
  int64_t Expand(const TEntryHead& head, const TFileItem& record, const WriteBlockProc& sink,
                 const TBlockRead& block_read = {});
  // True when the last Expand stopped because the stream could not be read (the archive is
  // damaged from there on), not because of its sink.
  bool StreamFailed() const { return stream_failed_; }

 private:
  TArchiveReader& stream_;
  int32_t version_;
  bool stream_failed_ = false;
};

}  // namespace salvor
