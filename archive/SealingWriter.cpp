// Sealing a stream a batch of chunks at a time as it is written.
#include "archive/SealingWriter.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "platform/Errors.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

// held is rounded up to whole chunks, at least one: 300 gives one chunk, 70000 gives two. Those
// first chunks stay plain in memory until Finish seals them. Chunks from first_ on are sealed in
// batches as they arrive. The cipher is bound to SealedChunkBinding, which in format 2 omits the
// length, so the length still unknown here does not change it.
TSealingWriter::TSealingWriter(TByteFile& file, const TSecretBytes& data_key,
                               const TSealedHeader& header, int64_t held)
    : file_(file),
      header_(header),
      cipher_(data_key, {header.set_id, header.nonce_prefix, SealedChunkBinding(header)}),
      chunk_(header.chunk_bytes),
      held_chunks_((std::max<int64_t>(held, 1) + header.chunk_bytes - 1) / header.chunk_bytes),
      first_(held_chunks_) {
  // Format 1 binds the stream length into every chunk, and that length is known only in Finish.
  if (header.format < 2) throw TSalvorError("A set sealed as written needs format 2");
  held_.resize(static_cast<size_t>(held_chunks_ * chunk_));
  // There are two plain and two sealed buffers: one batch fills while the other is sealed on a
  // thread.
  for (int i = 0; i < 2; ++i) {
    plain_[i].resize(static_cast<size_t>(kBatchChunks * chunk_));
    sealed_[i].resize(static_cast<size_t>(kBatchChunks * (chunk_ + kChunkTagBytes)));
  }
}

// The sealing thread uses this object's buffers, so it is waited for before they go; the plain
// bytes are then wiped.
TSealingWriter::~TSealingWriter() {
  if (sealing_.valid()) sealing_.wait();
  sodium_memzero(held_.data(), held_.size());
  for (std::vector<uint8_t>& plain : plain_) sodium_memzero(plain.data(), plain.size());
}

// File offset of chunk k: chunk 0 starts right after the header, and each later chunk lies one
// sealed chunk (plain plus tag) further on.
int64_t TSealingWriter::At(int64_t k) const {
  return kSealedHeaderBytes + k * (chunk_ + static_cast<int64_t>(kChunkTagBytes));
}

// Only the run's final chunk may be short (last_length), and only it takes the last mark, when
// last is set. The run is written in one piece at At(first), and the same bytes go to hash_ with
// their offset.
void TSealingWriter::SealRun(int64_t first, int64_t count, const uint8_t* plain,
                             int64_t last_length, bool last, std::vector<uint8_t>& sealed) {
  const int64_t sealed_chunk = chunk_ + static_cast<int64_t>(kChunkTagBytes);
  int64_t bytes = 0;
  for (int64_t i = 0; i < count; ++i) {
    const bool final = i == count - 1;
    const int64_t length = final ? last_length : chunk_;
    cipher_.SealInto(static_cast<uint64_t>(first + i), final && last, plain + i * chunk_,
                     static_cast<size_t>(length), sealed.data() + i * sealed_chunk);
    bytes += length + static_cast<int64_t>(kChunkTagBytes);
  }
  const int64_t at = At(first);
  file_.Seek(at);
  file_.Write(sealed.data(), static_cast<int32_t>(bytes));
  hash_.Write(at, sealed.data(), static_cast<size_t>(bytes));
}

void TSealingWriter::Settle() {
  // get rethrows here, on the caller's thread, any error the sealing thread raised.
  if (sealing_.valid()) sealing_.get();
}

// batch and first are captured by value because filling_ and first_ change right after. Waiting
// first frees the other buffer, which becomes the one to fill.
void TSealingWriter::Dispatch() {
  Settle();
  const int batch = filling_;
  const int64_t first = first_;
  sealing_ = std::async(std::launch::async, [this, batch, first] {
    SealRun(first, kBatchChunks, plain_[batch].data(), chunk_, false, sealed_[batch]);
  });
  filling_ = 1 - filling_;
  first_ += kBatchChunks;
  count_ = 0;
}

// Below held_end, bytes may come in any order. Past it, each write must start exactly where the
// written stream ends, or it is refused.
void TSealingWriter::Write(int64_t at, const char* bytes, int64_t count) {
  if (finished_ || at < 0 || count < 0) throw TSalvorError("A sealed stream is written past its end");
  const auto* from = reinterpret_cast<const uint8_t*>(bytes);
  const int64_t held_end = held_chunks_ * chunk_;
  while (count > 0) {
    if (at < held_end) {
      const int64_t n = std::min(count, held_end - at);
      std::memcpy(held_.data() + at, from, static_cast<size_t>(n));
      at += n;
      from += n;
      count -= n;
      continue;
    }
    // At the start first_ is held_chunks_ and both counts are zero, so the first write past held
    // must begin at held_end.
    if (at != (first_ + count_) * chunk_ + tail_length_) {
      throw TSalvorError("A sealed stream is written out of order at " + std::to_string(at));
    }
    if (tail_length_ == chunk_) {
      // The next chunk begins: the full one is not the last.
      ++count_;
      tail_length_ = 0;
      // A full chunk stays pending until a byte of the next one arrives, so the final chunk is
      // always still in the buffer when Finish seals it with the last mark.
      if (count_ == kBatchChunks) Dispatch();
    }
    const int64_t n = std::min(count, chunk_ - tail_length_);
    std::memcpy(plain_[filling_].data() + count_ * chunk_ + tail_length_, from,
                static_cast<size_t>(n));
    tail_length_ += n;
    at += n;
    from += n;
    count -= n;
  }
}

void TSealingWriter::Read(int64_t at, char* out, int64_t count) {
  Settle();  // the file then holds every batch handed over
  const int64_t held_end = held_chunks_ * chunk_;
  const int64_t end = (first_ + count_) * chunk_ + tail_length_;
  // A read may reach the end of what was written or of the held chunks, whichever lies further.
  if (at < 0 || count < 0 || at + count > std::max(end, held_end)) {
    throw TFileError(kErrReadBeyondEnd, file_.Name());
  }
  std::vector<uint8_t> opened;
  while (count > 0) {
    const int64_t k = at / chunk_;
    const int64_t offset = at - k * chunk_;
    const int64_t n = std::min(count, chunk_ - offset);
    if (at < held_end) {
      std::memcpy(out, held_.data() + at, static_cast<size_t>(n));
    } else if (k >= first_) {
      std::memcpy(out, plain_[filling_].data() + (k - first_) * chunk_ + offset,
                  static_cast<size_t>(n));
    } else {
      // Sealed already: read back from the file and opened.
      opened.resize(static_cast<size_t>(chunk_ + static_cast<int64_t>(kChunkTagBytes)));
      const int64_t position = file_.Position();
      file_.Seek(At(k));
      file_.ReadExact(opened.data(), static_cast<int32_t>(opened.size()));
      file_.Seek(position);
      if (!cipher_.OpenInto(static_cast<uint64_t>(k), false, opened.data(), opened.size(),
                            opened.data())) {
        throw TSalvorError(Fill(Tr("TSealingWriter",
                                   "%1 não se lê igual ao que foi gravado: os bytes cifrados de "
                                   "%2 a %3 não se autenticam."),
                                file_.Name(), std::to_string(At(k)),
                                std::to_string(At(k + 1) - 1)));
      }
      std::memcpy(out, opened.data() + offset, static_cast<size_t>(n));
      // The opened plain copy is wiped once used.
      sodium_memzero(opened.data(), opened.size());
    }
    at += n;
    out += n;
    count -= n;
  }
}

const TSealedHeader& TSealingWriter::Finish(int64_t plain_length) {
  Settle();
  // Where the stream written past held ends.
  const int64_t written = (first_ + count_) * chunk_ + tail_length_;
  // Everything written lies below held, or ends where the chunk being filled does.
  const bool in_held = first_ == held_chunks_ && count_ == 0 && tail_length_ == 0;
  // When nothing went past held, any length up to held_end is accepted, because held writes are
  // not tracked. Otherwise the length must equal what was written.
  if (plain_length <= 0 ||
      (in_held ? plain_length > held_chunks_ * chunk_ : plain_length != written)) {
    throw TSalvorError("A sealed stream ends at " + std::to_string(plain_length) +
                       " instead of " + std::to_string(written));
  }
  header_.plain_length = plain_length;
  // Index of the final chunk: 3000 bytes give 0, so chunk 0 is sealed 3000 bytes long and marked
  // last.
  const int64_t last = SealedChunkCount(plain_length, header_.chunk_bytes) - 1;
  if (!in_held) {
    // Seals the pending full chunks plus the partial one into this buffer's sealed pair, which
    // Settle has left idle.
    SealRun(first_, count_ + 1, plain_[filling_].data(), tail_length_, true, sealed_[filling_]);
  }
  std::vector<uint8_t> sealed(static_cast<size_t>(chunk_) + kChunkTagBytes);
  // Held chunks past the last one are never sealed, so a stream that ends inside held leaves
  // nothing in the file for them.
  for (int64_t k = 0; k < held_chunks_ && k <= last; ++k) {
    const int64_t length = std::min(chunk_, plain_length - k * chunk_);
    SealRun(k, 1, held_.data() + k * chunk_, length, k == last, sealed);
  }
  // The header goes in last at offset 0, now that plain_length is known, and its bytes are hashed
  // as well.
  const std::string head = EncodeSealedHeader(header_);
  file_.Seek(0);
  file_.Write(head.data(), static_cast<int32_t>(head.size()));
  hash_.Write(0, head.data(), head.size());
  // Leaves the file positioned at its end and finishes the digest over Length() bytes.
  file_.Seek(Length());
  digest_ = hash_.Finish(Length());
  finished_ = true;
  return header_;
}

}  // namespace salvor
