// Bounded, buffered reads of an archive stream.
#include "archive/TArchiveReader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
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

// Opened chunks kept, the most recently used first out of reach of the others: a read in order
// opens the chunks ahead of it (on two threads), twice as many each time it goes on in order, up
// to kOpenedAhead, so that a reader that steps elsewhere for a while (an entry that shares
// another's contents) finds the chunks it was reading still open when it comes back. Once a read
// goes on in order that far, the kOpenedAhead chunks after those open are opened on a thread of
// their own while it reads them, so that the cipher's work is done beside the reader's.
constexpr int64_t kOpenedAhead = 16;
constexpr size_t kChunksKept = 40;
static_assert(2 * kOpenedAhead < static_cast<int64_t>(kChunksKept),
              "the chunks opened ahead and those taken in must not push each other out");

namespace {

// Chunks being opened on a thread of their own.
struct TOpeningAhead {
  int64_t first = 0;
  int64_t count = 0;  // 0: none
  std::vector<uint8_t> sealed;
  std::vector<std::vector<uint8_t>> plain;
  std::vector<char> opened;
  // Declared last: waited for before the buffers it fills go.
  std::future<void> job;

  bool Holds(int64_t k) const { return count > 0 && k >= first && k < first + count; }
};

}  // namespace

struct TArchiveReader::TSealed {
  TSealedHeader header;
  std::unique_ptr<TChunkCipher> cipher;
  int64_t chunks = 0;
  struct TSlot {
    int64_t chunk = -1;
    uint64_t used = 0;  // when it was last asked for, or opened ahead (0: never)
    std::vector<uint8_t> plain;
  };
  std::vector<TSlot> slots;
  uint64_t clock = 0;
  int64_t asked_last = -2;  // the chunk asked for last
  int64_t ahead = 1;        // chunks the next read in order opens
  const uint8_t* current = nullptr;  // the bytes of the chunk asked for last
  int64_t current_length = 0;
  std::vector<uint8_t> sealed;
  // Declared last: its thread, which uses the cipher, ends before anything else goes.
  TOpeningAhead opening;

  TSlot* SlotOf(int64_t j) {
    for (TSlot& slot : slots) {
      if (slot.chunk == j) return &slot;
    }
    return nullptr;
  }
  // The count slots used least lately, emptied.
  std::vector<TSlot*> FreeSlots(int64_t count) {
    std::vector<TSlot*> free;
    for (TSlot& slot : slots) free.push_back(&slot);
    std::partial_sort(free.begin(), free.begin() + count, free.end(),
                      [](const TSlot* a, const TSlot* b) { return a->used < b->used; });
    free.resize(static_cast<size_t>(count));
    for (TSlot* slot : free) {
      slot->chunk = -1;
      slot->plain.resize(static_cast<size_t>(header.chunk_bytes));
    }
    return free;
  }
  // The sealed bytes of n chunks from chunk k on, and of the plain stream they hold.
  int64_t SealedBytes(int64_t k, int64_t n) const {
    const int64_t plain_end = std::min((k + n) * header.chunk_bytes, header.plain_length);
    return plain_end - k * header.chunk_bytes + n * static_cast<int64_t>(kChunkTagBytes);
  }
  int64_t PlainLength(int64_t k) const {
    return std::min<int64_t>(header.chunk_bytes, header.plain_length - k * header.chunk_bytes);
  }
  int64_t At(int64_t k) const {
    return kSealedHeaderBytes + k * (header.chunk_bytes + static_cast<int64_t>(kChunkTagBytes));
  }
  // Waits for the chunks being opened ahead and keeps those that opened (a chunk that did not
  // is opened again when it is asked for, and refused then).
  void TakeOpenedAhead() {
    if (opening.count == 0) return;
    opening.job.wait();
    const std::vector<TSlot*> free = FreeSlots(opening.count);
    for (int64_t i = 0; i < opening.count; ++i) {
      const int64_t j = opening.first + i;
      if (!opening.opened[static_cast<size_t>(i)] || SlotOf(j) != nullptr) continue;
      TSlot& slot = *free[static_cast<size_t>(i)];
      std::swap(slot.plain, opening.plain[static_cast<size_t>(i)]);
      slot.chunk = j;
      // Kept as if asked for soon: the reader is on its way to them.
      slot.used = clock + kOpenedAhead;
    }
    opening.count = 0;
  }
  // Starts opening the chunks after those open from chunk k on, read from the reader's files.
  void OpenAhead(TArchiveReader& reader, int64_t k);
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
  TChunkBinding binding;
  binding.set_id = header->set_id;
  binding.nonce_prefix = header->nonce_prefix;
  binding.header_digest = SealedChunkBinding(*header);
  auto cipher = std::make_unique<TChunkCipher>(OpenSetKey(*header, Name()), binding);
  // Format 2 does not bind the chunks to the stream's length: files whose bytes end with a
  // chunk sealed as the last, at another length than the header says, have a changed header.
  if (raw_size_ != expected && header->format >= 2) {
    const int64_t sealed_chunk = header->chunk_bytes + static_cast<int64_t>(kChunkTagBytes);
    const int64_t body = raw_size_ - kSealedHeaderBytes;
    const int64_t rest = body % sealed_chunk;
    const int64_t chunks = body / sealed_chunk + (rest > 0 ? 1 : 0);
    const int64_t last_bytes = rest > 0 ? rest : sealed_chunk;
    if (body > 0 && last_bytes > static_cast<int64_t>(kChunkTagBytes)) {
      std::vector<uint8_t> last(static_cast<size_t>(last_bytes));
      const int64_t at = raw_size_ - last_bytes;
      if (ReadRawAt(at, last.data(), static_cast<int32_t>(last_bytes)) == last_bytes &&
          cipher->OpenInto(static_cast<uint64_t>(chunks - 1), true, last.data(), last.size(),
                           last.data())) {
        throw TSalvorError(salvor::Fill(Tr("TArchiveReader",
                                           "%1: o cabeçalho da cópia cifrada foi alterado: o "
                                           "comprimento que diz não é o dos seus volumes."),
                                        Name()));
      }
    }
  }
  if (raw_size_ > expected) {
    throw TSalvorError(salvor::Fill(Tr("TArchiveReader",
                               "%1 tem mais bytes do que a cópia cifrada que começa nele: foi "
                               "alterado."),
                            volumes_.back().name));
  }
  auto sealed = std::make_unique<TSealed>();
  sealed->header = *header;
  sealed->cipher = std::move(cipher);
  sealed->chunks = SealedChunkCount(header->plain_length, header->chunk_bytes);
  sealed->sealed.resize((static_cast<size_t>(header->chunk_bytes) + kChunkTagBytes) *
                        static_cast<size_t>(kOpenedAhead));
  sealed->slots.resize(kChunksKept);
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
  const int64_t sealed_chunk = s.header.chunk_bytes + static_cast<int64_t>(kChunkTagBytes);
  if (k == s.asked_last + 1) {
    s.ahead = std::min(s.ahead * 2, kOpenedAhead);
  } else if (k != s.asked_last) {
    s.ahead = 1;
  }
  s.asked_last = k;
  TSealed::TSlot* found = s.SlotOf(k);
  if (found == nullptr && s.opening.Holds(k)) {
    s.TakeOpenedAhead();
    found = s.SlotOf(k);
  }
  if (found == nullptr) {
    const int64_t at = s.At(k);
    // The chunks ahead that are not open (nor being opened) yet, as far as the files hold them.
    int64_t wanted = 1;
    while (wanted < s.ahead && k + wanted < s.chunks && s.SlotOf(k + wanted) == nullptr &&
           !s.opening.Holds(k + wanted)) {
      ++wanted;
    }
    while (wanted > 1 && at + s.SealedBytes(k, wanted) > raw_size_) --wanted;
    const int64_t count = s.SealedBytes(k, wanted);
    const size_t first_volume = VolumeAt(std::min(at, raw_size_ - 1));
    if (at + count > raw_size_) throw TFileError(kErrReadBeyondEnd, volumes_.back().name);
    if (ReadRawAt(at, s.sealed.data(), static_cast<int32_t>(count)) != count) {
      throw TFileError(kErrReadBeyondEnd, volumes_[first_volume].name);
    }
    const std::vector<TSealed::TSlot*> free = s.FreeSlots(wanted);
    // Opened on two threads when there are several; one that does not open is not kept (and
    // is refused when it is asked for).
    const auto open = [&](int64_t from, int64_t to) {
      for (int64_t i = from; i < to; ++i) {
        const int64_t j = k + i;
        TSealed::TSlot& slot = *free[static_cast<size_t>(i)];
        if (s.cipher->OpenInto(static_cast<uint64_t>(j), j == s.chunks - 1,
                               s.sealed.data() + i * sealed_chunk,
                               static_cast<size_t>(s.PlainLength(j)) + kChunkTagBytes,
                               slot.plain.data())) {
          slot.chunk = j;
          slot.used = s.clock;  // as recent as the last asked for: kept for the read to come
        }
      }
    };
    if (wanted >= 4) {
      std::thread other(open, wanted / 2, wanted);
      open(0, wanted / 2);
      other.join();
    } else {
      open(0, wanted);
    }
    found = free.front();
    if (found->chunk != k) {
      const int64_t end = at + s.PlainLength(k) + static_cast<int64_t>(kChunkTagBytes);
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
  }
  found->used = ++s.clock;
  s.current = found->plain.data();
  s.current_length = s.PlainLength(k);
  if (s.ahead == kOpenedAhead) s.OpenAhead(*this, k);
}

void TArchiveReader::TSealed::OpenAhead(TArchiveReader& reader, int64_t k) {
  TSealed& s = *this;
  if (opening.count > 0) {
    // Still opening: the reader does not wait for it here.
    if (opening.job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    s.TakeOpenedAhead();
  }
  // The first chunk after those open from k on, unless enough of them are.
  int64_t first = k + 1;
  while (first < s.chunks && first - k <= kOpenedAhead && s.SlotOf(first) != nullptr) ++first;
  if (first >= s.chunks || first - k > kOpenedAhead) return;
  int64_t count = std::min(kOpenedAhead, s.chunks - first);
  const int64_t at = s.At(first);
  while (count > 0 && at + s.SealedBytes(first, count) > reader.raw_size_) --count;
  if (count == 0) return;  // a set cut short: the read that reaches there says so
  const int64_t sealed_chunk = s.header.chunk_bytes + static_cast<int64_t>(kChunkTagBytes);
  opening.sealed.resize(static_cast<size_t>(count * sealed_chunk));
  const auto bytes = static_cast<int32_t>(s.SealedBytes(first, count));
  try {
    if (reader.ReadRawAt(at, opening.sealed.data(), bytes) != bytes) return;
  } catch (const TSalvorError&) {
    return;  // read again, and reported, when the reader reaches it
  }
  opening.plain.resize(static_cast<size_t>(count));
  for (std::vector<uint8_t>& plain : opening.plain) {
    plain.resize(static_cast<size_t>(s.header.chunk_bytes));
  }
  opening.opened.assign(static_cast<size_t>(count), 0);
  opening.first = first;
  opening.count = count;
  opening.job = std::async(std::launch::async, [&s, first, count, sealed_chunk] {
    TOpeningAhead& o = s.opening;
    for (int64_t i = 0; i < count; ++i) {
      const int64_t j = first + i;
      o.opened[static_cast<size_t>(i)] = s.cipher->OpenInto(
          static_cast<uint64_t>(j), j == s.chunks - 1, o.sealed.data() + i * sealed_chunk,
          static_cast<size_t>(s.PlainLength(j)) + kChunkTagBytes,
          o.plain[static_cast<size_t>(i)].data());
    }
  });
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
