// Writer of one archive stream. The catalogue goes into its own file and the data part into the
// data file from offset CatSize on; Finish() closes the stream and copies the catalogue over the
// start of the data file, so the stream is written in one pass. Small writes are gathered in
// memory and reach the files in blocks of at most 65536 bytes. Throws TFileError on any failure
// of the file system; the caller owns (and deletes) named files. The records follow the version
// given to Begin() (102 or 103).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/PackedCatalogue.h"
#include "archive/SealingWriter.h"
#include "archive/SetProperties.h"
#include "definitions/TFileItem.h"
#include "integrity/Checksum.h"
#include "platform/TByteFile.h"

namespace salvor {

class TMyBackup;
class TBackupSection;
class TStoredCopy;

// Feeds hash the bytes of a catalogue lying at stream offset at, but for the volume count
// (offsets 16..19): the part of the catalogue that identifies an archive.
void HashWithoutVolumeCount(TStreamHash& hash, int64_t at, const char* bytes, int64_t count);

class TArchiveWriter {
 public:
  // Opens both files, created or emptied.
  TArchiveWriter(const std::string& catalogue_file, const std::string& data_file);
  // Takes both files, open for reading and writing and empty (nameless files among them).
  TArchiveWriter(TByteFile catalogue_file, TByteFile data_file);
  TArchiveWriter(const TArchiveWriter&) = delete;
  TArchiveWriter& operator=(const TArchiveWriter&) = delete;

  // Seals the stream as it is written (before Begin): the data file becomes an encrypted set of
  // one file under data_key and header (its stream length filled in by Finish), and the digests
  // and reads of the data file are the sealed file's.
  void SealAs(const TSecretBytes& data_key, const TSealedHeader& header);
  // The header of the set sealed as written, once finished (nullptr for a stream in the clear).
  const TSealedHeader* Sealed() const;

  // Writes the catalogue header (volume count 1, total length 0) and the opening magic at
  // stream offset cat_size, in the given archive version (with a 105 header's property block).
  void Begin(const TMyBackup& definition, int64_t cat_size,
             int32_t version = kArchiveVersion102, std::string_view properties = {});
  // Appends a section record to the catalogue.
  void AddSection(const TBackupSection& section);
  // Appends the entry of one file: its head from item (Name, Compressed, StoredSize), then the
  // bytes of stored, which must be item.StoredSize bytes long.
  void AddEntry(const TFileItem& item, TStoredCopy& stored);
  // True when stored holds the same bytes as the data file from stream offset at on (the stored
  // bytes of an earlier entry). The data file is read there and left at its end.
  bool SameStoredBytes(int64_t at, TStoredCopy& stored);
  // Appends the file record of item to the catalogue; a 106 record also holds content (which
  // must then be given). In 107, holder names the set of the holder table that content.holder
  // stands for (nullptr for 0): a record that is the held copy of a record of the copy base is
  // written as a copy of it.
  void AddFileRecord(const TFileItem& item, const struct TContentRecord* content = nullptr,
                     const THolderSet* holder = nullptr);
  // The set whose records a 107 catalogue copies (before the first section); none: packed alone.
  void SetCopyBase(std::unique_ptr<TCatalogueBaseIndex> base);
  // Writes the header again with another property block of the same length (the holder table,
  // filled in once the run knows which earlier sets it refers to). Before Finish.
  void RewriteHeader(const TMyBackup& definition, std::string_view properties);

  // Current length of the catalogue / current offset in the stream.
  int64_t CataloguePosition() const { return catalogue_.Position(); }
  int64_t DataPosition() const { return data_.Position(); }

  // Ends a 107 stream: packs the sections and records after the last entry at level, fills in
  // their place in properties (with the holder table as used) and writes the header and the
  // closing magic. total_length: the stream's length without the packed catalogue. Returns the
  // stream's whole length.
  int64_t FinishPacked(const TMyBackup& definition, TSetProperties properties,
                       int64_t total_length, int32_t level);

  // Writes the closing magic, stores total_length at offset 24 of the catalogue and copies the
  // catalogue over the first cat_size bytes of the data file. Throws when the catalogue did not
  // come out at the size computed up front.
  void Finish(int64_t total_length);

  // Digests of what was written, for the check file. LastEntryDigest: the entry that AddEntry
  // appended last (head and stored bytes). After Finish: StreamDigest, the whole stream as one
  // volume (TVolumeHash); CatalogueDigest, the catalogue but its volume count (offsets 16..19);
  // LabelBytes, the header's 8 label bytes.
  const TDigest& LastEntryDigest() const { return last_entry_; }
  const TDigest& StreamDigest() const { return stream_digest_; }
  const TDigest& CatalogueDigest() const { return catalogue_digest_; }
  const std::string& LabelBytes() const { return label_bytes_; }

  // The data file, every byte written (for the volume cutter and the final sync).
  TByteFile& DataFile();
  // Closes both files (errors of a delayed write are thrown).
  void Close();

 private:
  // A file written at its end through a block of memory.
  class TAppender {
   public:
    // hash, when given, sees every byte appended at its offset.
    explicit TAppender(TByteFile file, TVolumeHash* hash = nullptr);
    void Append(const void* bytes, size_t count);
    void Append(const std::string& bytes) { Append(bytes.data(), bytes.size()); }
    void Flush();
    int64_t Position() const { return written_ + static_cast<int64_t>(pending_.size()); }
    TByteFile& File() { return file_; }
    void Reposition(int64_t position);
    // Bytes flushed go to sealing instead of the file.
    void SealWith(TSealingWriter* sealing) { sealing_ = sealing; }

   private:
    TByteFile file_;
    TVolumeHash* hash_;
    TSealingWriter* sealing_ = nullptr;
    std::string pending_;
    int64_t written_ = 0;
  };

  void AddEntryHead(const TFileItem& item);
  // Writes the pending run of copied records of a 107 catalogue.
  void FlushCopyRun();
  // Writes the record of the section begun last, a copy of the base's when copied is true and
  // the base has the same one.
  void FlushSection(bool copied);
  // Appends the closing magic; throws unless the stream then has total_length bytes.
  void AppendClosingMagic(int64_t total_length);
  // Copies the catalogue over the stream's start and takes the digests (Finish).
  void CopyCatalogue(int64_t total_length);

  TVolumeHash stream_hash_;  // declared before data_, which points to it
  // A stream sealed as written: the key and header until Begin, then the header written.
  std::unique_ptr<TSecretBytes> seal_key_;
  std::unique_ptr<TSealedHeader> seal_header_;
  TAppender catalogue_;
  TAppender data_;
  // The sealing of a stream sealed as written: declared after data_, so that the batch it may
  // still be writing into data_'s file is waited for before that file is closed.
  std::unique_ptr<TSealingWriter> sealing_;
  TStreamHash entry_hash_;
  TDigest last_entry_{};
  TDigest stream_digest_{};
  TDigest catalogue_digest_{};
  std::string label_bytes_;
  int64_t cat_size_ = 0;
  int32_t version_ = kArchiveVersion102;
  std::vector<char> copy_buffer_;
  std::string scratch_;
  // 107: the base's records, and the run of them copied last (first record, count); the record
  // of the section begun last, written with its first file (copied when that file is).
  std::unique_ptr<TCatalogueBaseIndex> copy_base_;
  std::string pending_section_;
  bool section_pending_ = false;
  int32_t run_first_ = 0;
  int32_t run_count_ = 0;
};

}  // namespace salvor
