// Buffered reading of an archive stream (a first volume or a joined stream) that never trusts it:
// every read that would pass the end of the file throws "Read beyond end of file" naming the
// file, and nothing is sized from the data before the bytes behind it have been read. The file
// is opened for reading only, so a write-protected volume can be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TByteFile.h"

namespace salvor {

class TArchiveReader {
 public:
  // Opens name for reading; throws the file system's error.
  explicit TArchiveReader(const std::string& name);
  TArchiveReader(const TArchiveReader&) = delete;
  TArchiveReader& operator=(const TArchiveReader&) = delete;

  const std::string& Name() const { return file_.Name(); }
  // Size of the file when it was opened.
  int64_t Size() const { return size_; }
  int64_t Position() const { return position_; }
  int64_t Remaining() const { return size_ - position_; }
  // Moves to position (0..Size()); past the end throws "Read beyond end of file".
  void Seek(int64_t position);
  // Moves count bytes forward; past the end throws.
  void Skip(int64_t count);

  // Reads exactly count bytes, or throws without consuming anything.
  void Read(void* buffer, int64_t count);
  // Reads up to count bytes; returns how many (0 at the end).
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

  void Fill();

  TByteFile file_;
  int64_t size_ = 0;
  int64_t position_ = 0;       // logical position in the file
  int64_t buffer_start_ = 0;   // file position of buffer_[0]
  int64_t buffer_length_ = 0;  // valid bytes in buffer_
  std::vector<uint8_t> buffer_;
};

}  // namespace salvor
