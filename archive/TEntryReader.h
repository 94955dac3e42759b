// One entry of an archive stream, read the same way by a restore, a verification and a
// comparison: its head (name, Compressed byte and stored size, in the widths of the archive's
// version), then its LZSS stream expanded block by block into a sink, and the expanded bytes
// checked against the file's record in the catalogue. An entry holds an LZSS stream, whatever
// its Compressed byte says, but in the full format: there it may hold the file's bytes as they
// are (104, 105) or a zstd frame (105). LzssStartup must have been called; one entry at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "archive/SetProperties.h"
#include "compression/LZSS32.h"
#include "compression/ZstdCodec.h"
#include "definitions/TFileItem.h"
#include "platform/Errors.h"
#include "archive/TArchiveReader.h"

namespace salvor {

// The head of an entry as the data part stores it.
struct TEntryHead {
  std::string name;         // a program text
  uint8_t compressed = 0;   // as stored
  int64_t stored_size = 0;  // the head's own length of the stored bytes (may be hostile)
  int64_t data_start = 0;   // stream position of the first stored byte; -1: no entry (HeldHead)
  // For a head without an entry: where the earlier set holds the bytes.
  int32_t holder = 0;
  int64_t holder_pos = 0;
};

// True for a 107 record of a file held by an earlier set that has no entry of its own.
bool HasNoEntry(int32_t version, const TFileItem& record);
// The head that stands for such a record's entry: its name, Compressed 8, no stored bytes, and
// where its contents are (the record's Holder and HolderPos).
TEntryHead HeldHead(const TFileItem& record, int32_t holder, int64_t holder_pos);

// An entry whose expanded bytes are not what its record says: the file it would give is not the
// one that was backed up. what() names the file and both lengths.
class TEntryCheckError : public TSalvorError {
 public:
  TEntryCheckError(const std::string& name, int64_t expanded, int64_t recorded);
  // An entry that cannot be expanded at all (a damaged zstd frame): why says what is wrong.
  TEntryCheckError(const std::string& name, const std::string& why);
  const std::string& Name() const { return name_; }
  // Empty for a length that differs; else what is wrong with the entry.
  const std::string& Why() const { return why_; }
  int64_t Expanded() const { return expanded_; }
  int64_t Recorded() const { return recorded_; }

 private:
  std::string name_;
  int64_t expanded_;
  int64_t recorded_;
  std::string why_;
};

class TEntryReader;

// The earlier sets whose entries a 106 set refers to (its holder table), opened when an entry
// first needs one of them.
class THolderSets {
 public:
  virtual ~THolderSets() = default;
  // The entries of the k-th set of the holder table (k >= 1). Throws TSalvorError saying why
  // when the set cannot be found or read (the message names the set).
  virtual TEntryReader& Entries(int32_t k) = 0;
};

class TEntryReader {
 public:
  // Called after each block of stored bytes is read, with its count (progress, window events).
  using TBlockRead = std::function<void(int32_t count)>;

  // version: the archive's version (103 reads 103 widths, any other 102). properties: those of a
  // 105 header, whose dictionary the entries made with it need (it must outlive the reader).
  TEntryReader(TArchiveReader& stream, int32_t version,
               const TSetProperties* properties = nullptr);
  ~TEntryReader();
  TEntryReader(const TEntryReader&) = delete;
  TEntryReader& operator=(const TEntryReader&) = delete;

  // Where the entries that refer to an earlier set (106) find it; without it such an entry fails.
  void SetHolders(THolderSets* holders) { holders_ = holders; }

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
  // Expands the earlier entry that a shared-content entry (105) refers to into sink, and leaves
  // the stream at the end of the referring entry.
  int64_t ExpandShared(const TEntryHead& head, const TFileItem& record, const WriteBlockProc& sink,
                       const TBlockRead& block_read);
  // Expands the entry of an earlier set that a held-content entry (106) refers to into sink, and
  // leaves the stream at the end of the referring entry.
  int64_t ExpandHeld(const TEntryHead& head, const TFileItem& record, const WriteBlockProc& sink,
                     const TBlockRead& block_read);
  // Expands entry target of the holder-th earlier set into sink.
  int64_t ExpandFromHolder(int32_t holder, int64_t target, const TFileItem& record,
                           const WriteBlockProc& sink, const TBlockRead& block_read);
  // Expands a zstd entry (105) into sink; the stream is read through read_block.
  int64_t ExpandZstd(const TEntryHead& head, const TFileItem& record, const WriteBlockProc& sink,
                     const std::function<int32_t(uint8_t*, int32_t)>& read_block);
  // The set's dictionary, made from the properties when an entry first needs it; nullptr when
  // the set has none, with dictionary_error_ saying why when it has one that zstd refuses.
  const TZstdDictionary* Dictionary();

  TArchiveReader& stream_;
  int32_t version_;
  const TSetProperties* properties_;
  THolderSets* holders_ = nullptr;
  bool stream_failed_ = false;
  std::unique_ptr<TZstdExpander> zstd_;
  std::unique_ptr<TZstdDictionary> dictionary_;
  bool dictionary_made_ = false;
  std::string dictionary_error_;
};

}  // namespace salvor
