// Bounded, buffered reads of an archive stream.
#include "archive/TArchiveReader.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "archive/ArchiveFormat.h"
#include "archive/SealedHeader.h"
#include "archive/SetKeys.h"
#include "archive/SetVolumes.h"
#include "archive/VolumeJoiner.h"
#include "crypto/ChunkCipher.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

// Chunks opened at a time while the stream is read in order (on two threads): the cipher then
// takes half the time it would on the reading thread alone.
constexpr int64_t kOpenedAhead = 16;

struct TArchiveReader::TSealed {
  TSealedHeader header;
  std::unique_ptr<TChunkCipher> cipher;
  int64_t chunks = 0;
  // The chunks opened last: [first, first + count), their bytes one after the other in plain.
  int64_t first = -1;
  int64_t count = 0;
  int64_t asked_last = -2;  // the chunk asked for last (a read in order asks for the next)
  const uint8_t* current = nullptr;  // the bytes of the chunk asked for last
  int64_t current_length = 0;
  std::vector<uint8_t> sealed;
  std::vector<uint8_t> plain;
};

TArchiveReader::TArchiveReader(const std::string& name) : buffer_(kCopyChunk) {
  open_[0].Open(name, TOpenMode::Read);
  size_ = open_[0].Size();
  volumes_.push_back({name, 0, size_});
  capacity_ = size_;
  raw_size_ = size_;
  OpenSealed();
}

TArchiveReader::~TArchiveReader() = default;

TArchiveReader::TArchiveReader(const std::vector<std::string>& volumes) : buffer_(kCopyChunk) {
  MeasureVolumes(volumes);
  OpenSealed();
}

void TArchiveReader::MeasureVolumes(const std::vector<std::string>& volumes) {
  volumes_.clear();
  open_[0] = TByteFile();
  open_[1] = TByteFile();
  size_ = 0;
  if (volumes.empty()) throw TFileError(kErrFileNotFound, "");
  for (const std::string& name : volumes) {
    // Each volume is opened, not merely looked at, so that it fails as a read of it would.
    TByteFile file(name, TOpenMode::Read);
    volumes_.push_back({name, 0, file.Size()});
    if (volumes_.size() == 1) open_[0] = std::move(file);
  }
  const size_t last = volumes_.size() - 1;
  capacity_ = volumes_[0].length;
  // Two or more volumes between the first and the last that hold one same length show the
  // cutter's capacity better than the first alone: a first volume cut short is then named.
  if (last >= 3) {
    bool agree = true;
    for (size_t k = 2; k < last; ++k) agree = agree && volumes_[k].length == volumes_[1].length;
    if (agree) capacity_ = volumes_[1].length;
  }
  for (size_t k = 0; k < last; ++k) {
    if (volumes_[k].length != capacity_) throw TFileError(kErrReadBeyondEnd, volumes_[k].name);
  }
  for (size_t k = 0; k < volumes_.size(); ++k) {
    volumes_[k].start = size_;
    size_ += volumes_[k].length;
  }
  raw_size_ = size_;
}

void TArchiveReader::OpenSealed() {
  uint8_t start[kSealedHeaderBytes];
  const int32_t n = ReadRawAt(0, start, static_cast<int32_t>(kSealedHeaderBytes));
  const std::string_view bytes(reinterpret_cast<const char*>(start), static_cast<size_t>(n));
  if (!IsSealedStart(bytes)) return;
  std::string why;
  const std::optional<TSealedHeader> header = DecodeSealedHeader(bytes, &why);
  if (!header) throw TSalvorError(salvor::Fill(Tr("TArchiveReader", "%1: %2"), Name(), why));
  const int64_t expected = SealedLength(header->plain_length, header->chunk_bytes);
  // A first volume alone: the others lie beside it.
  if (volumes_.size() == 1 && header->volume_count > 1 && raw_size_ < expected &&
      PathExists(HardDiskVolumeName(Name(), 2))) {
    MeasureVolumes(SetVolumeFiles(Name(), header->volume_count));
  }
  if (raw_size_ > expected) {
    throw TSalvorError(salvor::Fill(Tr("TArchiveReader",
                               "%1 tem mais bytes do que a cópia cifrada que começa nele: foi "
                               "alterado."),
                            volumes_.back().name));
  }
  auto sealed = std::make_unique<TSealed>();
  sealed->header = *header;
  TChunkBinding binding;
  binding.set_id = header->set_id;
  binding.nonce_prefix = header->nonce_prefix;
  binding.header_digest = SealedHeaderDigest(*header);
  sealed->cipher = std::make_unique<TChunkCipher>(OpenSetKey(*header, Name()), binding);
  sealed->chunks = SealedChunkCount(header->plain_length, header->chunk_bytes);
  sealed->sealed.resize((static_cast<size_t>(header->chunk_bytes) + kChunkTagBytes) *
                        static_cast<size_t>(kOpenedAhead));
  sealed->plain.resize(static_cast<size_t>(header->chunk_bytes) *
                       static_cast<size_t>(kOpenedAhead));
  sealed_ = std::move(sealed);
  size_ = header->plain_length;
  if (raw_size_ < expected) {
    // Cut short: the stream ends with the last whole chunk there is (nothing is sized from a
    // length the files do not hold), and reading past it names the last volume.
    const int64_t sealed_chunk = header->chunk_bytes + static_cast<int64_t>(kChunkTagBytes);
    const int64_t body = std::max<int64_t>(raw_size_ - kSealedHeaderBytes, 0);
    size_ = std::min(size_, (body / sealed_chunk) * header->chunk_bytes);
    cut_short_ = true;
  }
}

TArchiveReader::TArchiveReader(const std::string& name, std::string bytes)
    : buffer_(bytes.begin(), bytes.end()) {
  size_ = static_cast<int64_t>(buffer_.size());
  raw_size_ = size_;
  volumes_.push_back({name, 0, size_});
  capacity_ = size_;
  // Every byte is in the buffer: no read goes to a file.
  buffer_length_ = size_;
}

int64_t TArchiveReader::SetLength() const {
  return sealed_ ? SealedLength(sealed_->header.plain_length, sealed_->header.chunk_bytes) : size_;
}

void TArchiveReader::LoadChunk(int64_t k) {
  TSealed& s = *sealed_;
  const int64_t chunk = s.header.chunk_bytes;
  const int64_t sealed_chunk = chunk + static_cast<int64_t>(kChunkTagBytes);
  const bool in_order = k == s.asked_last + 1;
  s.asked_last = k;
  if (k < s.first || k >= s.first + s.count) {
    s.first = -1;
    s.count = 0;
    const int64_t at = kSealedHeaderBytes + k * sealed_chunk;
    // In order, the chunks ahead are opened with it, as far as the files hold them.
    int64_t wanted = in_order ? std::min(kOpenedAhead, s.chunks - k) : 1;
    const auto sealed_bytes = [&](int64_t n) {
      const int64_t plain_end = std::min((k + n) * chunk, s.header.plain_length);
      return plain_end - k * chunk + n * static_cast<int64_t>(kChunkTagBytes);
    };
    while (wanted > 1 && at + sealed_bytes(wanted) > raw_size_) --wanted;
    const int64_t count = sealed_bytes(wanted);
    const size_t first_volume = VolumeAt(std::min(at, raw_size_ - 1));
    if (at + count > raw_size_) throw TFileError(kErrReadBeyondEnd, volumes_.back().name);
    if (ReadRawAt(at, s.sealed.data(), static_cast<int32_t>(count)) != count) {
      throw TFileError(kErrReadBeyondEnd, volumes_[first_volume].name);
    }
    // Opened on two threads when there are several; the first that does not open ends the run
    // of chunks kept (and is refused when it is asked for).
    std::vector<char> opened(static_cast<size_t>(wanted), 0);
    const auto open = [&](int64_t from, int64_t to) {
      for (int64_t i = from; i < to; ++i) {
        const int64_t j = k + i;
        const int64_t length = std::min(chunk, s.header.plain_length - j * chunk);
        opened[static_cast<size_t>(i)] = s.cipher->OpenInto(
            static_cast<uint64_t>(j), j == s.chunks - 1, s.sealed.data() + i * sealed_chunk,
            static_cast<size_t>(length) + kChunkTagBytes, s.plain.data() + i * chunk);
      }
    };
    if (wanted >= 4) {
      std::thread other(open, wanted / 2, wanted);
      open(0, wanted / 2);
      other.join();
    } else {
      open(0, wanted);
    }
    int64_t good = 0;
    while (good < wanted && opened[static_cast<size_t>(good)] != 0) ++good;
    if (good == 0) {
      const int64_t length = std::min(chunk, s.header.plain_length - k * chunk);
      const int64_t end = at + length + static_cast<int64_t>(kChunkTagBytes);
      const size_t last_volume = VolumeAt(end - 1);
      std::string where = volumes_[first_volume].name;
      if (last_volume != first_volume) {
        where += Tr("TArchiveReader", " ou ") + volumes_[last_volume].name;
      }
      throw TSalvorError(salvor::Fill(
          Tr("TArchiveReader",
             "%1 foi alterado ou não pertence a esta cópia: os bytes cifrados de %2 a %3 não se "
             "autenticam."),
          where, std::to_string(at - volumes_[first_volume].start),
          std::to_string(end - 1 - volumes_[first_volume].start)));
    }
    s.first = k;
    s.count = good;
  }
  s.current = s.plain.data() + (k - s.first) * chunk;
  s.current_length = std::min(chunk, s.header.plain_length - k * chunk);
}

void TArchiveReader::ThrowBeyondEnd() const {
  throw TFileError(kErrReadBeyondEnd, cut_short_ ? volumes_.back().name : Name());
}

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

size_t TArchiveReader::VolumeAt(int64_t position) const {
  // Every volume but the last holds capacity_ bytes (checked when they were opened).
  const size_t last = volumes_.size() - 1;
  if (last == 0 || capacity_ <= 0) return last;
  return static_cast<size_t>(std::min<int64_t>(position / capacity_, static_cast<int64_t>(last)));
}

TByteFile& TArchiveReader::OpenVolume(size_t k) {
  for (size_t i = 0; i < 2; ++i) {
    if (open_[i].IsOpen() && open_volume_[i] == k) {
      last_used_ = i;
      return open_[i];
    }
  }
  const size_t i = 1 - last_used_;
  open_[i] = TByteFile();
  TByteFile file(volumes_[k].name, TOpenMode::Read);
  // A volume replaced by one of another length would put every byte after it out of place.
  if (file.Size() != volumes_[k].length) throw TFileError(kErrReadBeyondEnd, volumes_[k].name);
  open_[i] = std::move(file);
  open_volume_[i] = k;
  last_used_ = i;
  return open_[i];
}

int32_t TArchiveReader::ReadAt(int64_t position, uint8_t* out, int32_t count) {
  if (!sealed_) return ReadRawAt(position, out, count);
  int32_t done = 0;
  const int64_t chunk = sealed_->header.chunk_bytes;
  while (done < count && position < size_) {
    const int64_t k = position / chunk;
    LoadChunk(k);
    const int64_t offset = position - k * chunk;
    const auto n = static_cast<int32_t>(
        std::min<int64_t>(count - done, sealed_->current_length - offset));
    std::memcpy(out + done, sealed_->current + offset, static_cast<size_t>(n));
    done += n;
    position += n;
  }
  return done;
}

int32_t TArchiveReader::ReadRawAt(int64_t position, uint8_t* out, int32_t count) {
  int32_t done = 0;
  while (done < count && position < raw_size_) {
    const size_t k = VolumeAt(position);
    const TVolume& volume = volumes_[k];
    const int64_t offset = position - volume.start;
    const int32_t want =
        static_cast<int32_t>(std::min<int64_t>(count - done, volume.length - offset));
    TByteFile& file = OpenVolume(k);
    file.Seek(offset);
    const int32_t n = file.Read(out + done, want);
    done += n;
    position += n;
    if (n < want) {
      // The file shrank since it was opened. A single file simply ends there; in a set the next
      // volume's bytes would land in the wrong place.
      if (volumes_.size() > 1) throw TFileError(kErrReadBeyondEnd, volume.name);
      break;
    }
  }
  return done;
}

void TArchiveReader::Fill() {
  // Refill the buffer so that it starts at the logical position.
  const int64_t want = std::min<int64_t>(static_cast<int64_t>(buffer_.size()), size_ - position_);
  buffer_length_ = 0;  // what it held is overwritten, even by a read that fails
  const int32_t n = ReadAt(position_, buffer_.data(), static_cast<int32_t>(want));
  buffer_start_ = position_;
  buffer_length_ = n;
}

int32_t TArchiveReader::ReadSome(void* buffer, int32_t count) {
  if (count <= 0 || position_ >= size_) return 0;
  const int64_t start = position_;
  try {
    return ReadSomeFrom(buffer, count);
  } catch (...) {
    position_ = start;  // a failed read consumes nothing
    throw;
  }
}

int32_t TArchiveReader::ReadSomeFrom(void* buffer, int32_t count) {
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
      const int32_t n = ReadAt(position_, out + done, rest);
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
  const int64_t offset = position_ - buffer_start_;
  if (count > 0 && offset >= 0 && count <= buffer_length_ - offset) {
    // The common small read of a field, all in the buffer.
    std::memcpy(buffer, buffer_.data() + offset, static_cast<size_t>(count));
    position_ += count;
    return;
  }
  const int64_t start = position_;
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  try {
    while (done < count) {
      const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
      const int32_t n = ReadSome(out + done, piece);
      if (n == 0) ThrowBeyondEnd();
      done += n;
    }
  } catch (...) {
    position_ = start;
    throw;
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
