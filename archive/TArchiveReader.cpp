// Bounded, buffered reads of an archive stream.
#include "archive/TArchiveReader.h"

#include <algorithm>
#include <cstring>

#include "archive/ArchiveFormat.h"
#include "platform/Errors.h"

namespace salvor {

TArchiveReader::TArchiveReader(const std::string& name) : buffer_(kCopyChunk) {
  file_.Open(name, TOpenMode::Read);
  size_ = file_.Size();
}

void TArchiveReader::ThrowBeyondEnd() const { throw TFileError(kErrReadBeyondEnd, Name()); }

void TArchiveReader::Require(int64_t count) const {
  if (count < 0 || count > Remaining()) ThrowBeyondEnd();
}

void TArchiveReader::Seek(int64_t position) {
  if (position < 0 || position > size_) ThrowBeyondEnd();
  position_ = position;
}

void TArchiveReader::Skip(int64_t count) {
  Require(count);
  position_ += count;
}

void TArchiveReader::Fill() {
  // Refill the buffer so that it starts at the logical position.
  file_.Seek(position_);
  const int64_t want = std::min<int64_t>(static_cast<int64_t>(buffer_.size()), size_ - position_);
  buffer_start_ = position_;
  buffer_length_ = file_.Read(buffer_.data(), static_cast<int32_t>(want));
}

int32_t TArchiveReader::ReadSome(void* buffer, int32_t count) {
  if (count <= 0 || position_ >= size_) return 0;
  count = static_cast<int32_t>(std::min<int64_t>(count, size_ - position_));
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const int64_t offset = position_ - buffer_start_;
    if (offset >= 0 && offset < buffer_length_) {
      const int64_t n = std::min<int64_t>(buffer_length_ - offset, count - done);
      std::memcpy(out + done, buffer_.data() + offset, static_cast<size_t>(n));
      done += static_cast<int32_t>(n);
      position_ += n;
      continue;
    }
    const int32_t rest = count - done;
    if (rest >= static_cast<int32_t>(buffer_.size())) {
      // A large read goes straight into the caller's buffer.
      file_.Seek(position_);
      const int32_t n = file_.Read(out + done, rest);
      done += n;
      position_ += n;
      if (n < rest) break;  // the file shrank since it was opened
      continue;
    }
    Fill();
    if (buffer_length_ == 0) break;
  }
  return done;
}

void TArchiveReader::Read(void* buffer, int64_t count) {
  Require(count);
  const int64_t start = position_;
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
    const int32_t n = ReadSome(out + done, piece);
    if (n == 0) {
      position_ = start;
      ThrowBeyondEnd();
    }
    done += n;
  }
}

uint8_t TArchiveReader::ReadByte() {
  uint8_t b;
  Read(&b, 1);
  return b;
}

int32_t TArchiveReader::ReadInt32() {
  uint8_t b[4];
  Read(b, 4);
  const uint32_t v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return static_cast<int32_t>(v);
}

int64_t TArchiveReader::ReadInt64() {
  uint8_t b[8];
  Read(b, 8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return static_cast<int64_t>(v);
}

uint16_t TArchiveReader::ReadUInt16() {
  uint8_t b[2];
  Read(b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

double TArchiveReader::ReadDouble() {
  uint8_t b[8];
  Read(b, 8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

std::string TArchiveReader::ReadShortString() {
  const int64_t start = position_;
  return ReadTextBytes(start, ReadByte());
}

std::string TArchiveReader::ReadTextField(int32_t version) {
  if (!IsExtendedVersion(version)) return ReadShortString();
  const int64_t start = position_;
  return ReadTextBytes(start, ReadUInt16());
}

std::string TArchiveReader::ReadTextBytes(int64_t start, size_t length) {
  std::string text(length, '\0');
  try {
    Read(text.data(), static_cast<int64_t>(length));
  } catch (...) {
    position_ = start;  // a text cut short is not half read
    throw;
  }
  return text;
}

}  // namespace salvor
