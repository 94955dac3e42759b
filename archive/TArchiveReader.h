// Buffered reading of an archive stream that never trusts it: every read that would pass the end
// of the stream throws "Read beyond end of file" naming the stream, and nothing is sized from the
// data before the bytes behind it have been read. The stream is one file (a first volume or a
// joined stream) or the hard-disk volumes of a set read in place, one after the other, without a
// joined copy. Files are opened for reading only, so a write-protected volume can be read.
// An encrypted set (its first bytes a clear header) is read as the stream it holds: its chunks
// opened with the set's key (asked for once per process), the other volumes opened beside the
// first; a chunk that does not open ends the read with an error that names its volume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TByteFile.h"

namespace salvor {

class TArchiveReader {
 public:
  // Opens name for reading; throws the file system's error.
  explicit TArchiveReader(const std::string& name);
  // The stream cut into the files of volumes 1..n, volume 1 first: their bytes one after the
  // other (no file at all throws "File not found"). Each volume is opened once here to learn its
  // length and throws the file system's error naming it; afterwards at most two are kept open,
  // reopened as reads reach them. Every volume but the last holds as many bytes as the others
  // (the cutter's capacity); one that does not is damaged and throws "Read beyond end of file"
  // naming it. Volume 1 is taken as the measure, unless two or more volumes between the first and
  // the last agree on another length, which then names volume 1 itself.
  explicit TArchiveReader(const std::vector<std::string>& volumes);
  // Bytes in memory (an unpacked catalogue), read under the name of the stream they came from.
  TArchiveReader(const std::string& name, std::string bytes);
  ~TArchiveReader();
  TArchiveReader(const TArchiveReader&) = delete;
  TArchiveReader& operator=(const TArchiveReader&) = delete;

  // The file (the first volume) the user knows the stream by.
  const std::string& Name() const { return volumes_.front().name; }
  // Whether the files hold an encrypted set (read as the stream inside it).
  bool Sealed() const { return sealed_ != nullptr; }
  // The length of the set as its files should hold it: Size(), or for an encrypted set the
  // sealed stream's (what its manifest and the holder tables record).
  int64_t SetLength() const;
  // Size of the stream when it was opened (the sum of its volumes; an encrypted set's stream).
  int64_t Size() const { return size_; }
  int64_t Position() const { return position_; }
  int64_t Remaining() const { return size_ - position_; }
  // Moves to position (0..Size()); past the end throws "Read beyond end of file".
  void Seek(int64_t position);
  // Moves count bytes forward; past the end throws.
  void Skip(int64_t count);

  // Reads exactly count bytes, or throws without consuming anything.
  void Read(void* buffer, int64_t count);
  // Reads up to count bytes; returns how many (0 at the end). A volume that changed since it was
  // measured throws "Read beyond end of file" naming it, and nothing is consumed.
  int32_t ReadSome(void* buffer, int32_t count);
  uint8_t ReadByte();
  int32_t ReadInt32();
  int64_t ReadInt64();
  uint16_t ReadUInt16();
  double ReadDouble();
  // One length byte and that many bytes.
  std::string ReadShortString();
  // A text field of an archive version, as stored: for 102 a short string, for 103 a 16-bit
  // length and that many bytes. Nothing is consumed when it throws.
  std::string ReadTextField(int32_t version);

  // Throws "Read beyond end of file" naming this file.
  [[noreturn]] void ThrowBeyondEnd() const;
  // Throws unless count bytes (count >= 0) remain.
  void Require(int64_t count) const;

 private:
  // The next `length` bytes as a text; on failure the position goes back to `start`, where the
  // text's length field began.
  std::string ReadTextBytes(int64_t start, size_t length);

  struct TVolume {
    std::string name;
    int64_t start = 0;   // stream position of its first byte
    int64_t length = 0;  // its length when it was measured
  };

  struct TSealed;
  // Sets up the reading of an encrypted set whose clear header starts the files.
  void OpenSealed();
  // The bytes of chunk k opened into the sealed state.
  void LoadChunk(int64_t k);
  // Measures volumes and checks their lengths (every one but the last the same).
  void MeasureVolumes(const std::vector<std::string>& volumes);

  // ReadSome from a position before the end; may throw having moved the position.
  int32_t ReadSomeFrom(void* buffer, int32_t count);
  void Fill();
  // Reads up to count bytes of the stream from position (< size_), crossing volumes; fewer only
  // when a single file shrank since it was opened.
  int32_t ReadAt(int64_t position, uint8_t* out, int32_t count);
  // The same over the bytes of the files themselves (position < raw_size_).
  int32_t ReadRawAt(int64_t position, uint8_t* out, int32_t count);
  // The volume that holds the byte at position (< size_).
  size_t VolumeAt(int64_t position) const;
  // Volume k, open; one more than the two kept open closes the one used least recently.
  TByteFile& OpenVolume(size_t k);

  std::vector<TVolume> volumes_;
  int64_t capacity_ = 0;  // length of every volume but the last
  TByteFile open_[2];
  size_t open_volume_[2] = {0, 0};  // which volume each of open_ holds
  size_t last_used_ = 0;            // the one of open_ used last
  int64_t size_ = 0;
  int64_t position_ = 0;       // logical position in the stream
  int64_t buffer_start_ = 0;   // stream position of buffer_[0]
  int64_t buffer_length_ = 0;  // valid bytes in buffer_
  std::vector<uint8_t> buffer_;
  int64_t raw_size_ = 0;  // the files' bytes (size_ but for an encrypted set)
  std::unique_ptr<TSealed> sealed_;
  bool cut_short_ = false;  // an encrypted set whose files hold less than its header says
};

}  // namespace salvor
