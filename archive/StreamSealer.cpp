// Sealing a finished stream chunk by chunk, a batch ahead of the reader.
#include "archive/StreamSealer.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/Errors.h"

namespace salvor {

// Starts libsodium before drawing the random nonce prefix, so every header gets a fresh one. A set
// id that does not parse throws before any random bytes are drawn.
TSealedHeader NewSealedHeader(int64_t plain_length, int32_t inner_version,
                              const std::string& set_id, const std::array<uint8_t, 16>& key_id) {
  StartSodium();
  TSealedHeader header;
  header.plain_length = plain_length;
  header.inner_version = inner_version;
  header.key_id = key_id;
  if (!IdFromHex(set_id, header.set_id)) throw TSalvorError("A set id is not 32 hex digits");
  randombytes_buf(header.nonce_prefix.data(), header.nonce_prefix.size());
  return header;
}

// Each batch holds kBatchChunks chunks in the clear, and room for as many sealed chunks, each with
// its tag. The first batch starts sealing into batches_[0] before the first Read, because reading_
// is still -1.
TStreamSealer::TStreamSealer(TByteFile& plain, const TSecretBytes& data_key,
                             const TSealedHeader& header)
    : plain_(plain),
      header_(header),
      cipher_(data_key, {header.set_id, header.nonce_prefix, SealedChunkBinding(header)}),
      length_(SealedLength(header.plain_length, header.chunk_bytes)),
      chunks_(SealedChunkCount(header.plain_length, header.chunk_bytes)),
      head_(EncodeSealedHeader(header)) {
  const auto plain_bytes = static_cast<size_t>(header.chunk_bytes) * kBatchChunks;
  for (TBatch& batch : batches_) {
    batch.plain.resize(plain_bytes);
    batch.sealed.reserve(plain_bytes + kBatchChunks * kChunkTagBytes);
  }
  // SealBatch reads the plain stream in order with no seek of its own, so reading must start at
  // byte 0.
  plain_.Seek(0);
  StartNext();
}

TStreamSealer::~TStreamSealer() {
  // The sealing thread writes into the batches, so it must finish before their bytes are zeroed.
  if (sealing_.valid()) sealing_.wait();
  // The stream's bytes in the clear go with the buffers.
  for (TBatch& batch : batches_) sodium_memzero(batch.plain.data(), batch.plain.size());
}

void TStreamSealer::SealBatch(int64_t first, TBatch& batch) {
  const int64_t chunk = header_.chunk_bytes;
  // The last batch may hold fewer chunks. For example, if chunks_ is 70 and first is 64, count is
  // 6.
  const int64_t count = std::min<int64_t>(kBatchChunks, chunks_ - first);
  const int64_t plain_start = first * chunk;
  // Only the final chunk can be short. For example, with a chunk of 1000 and plain_length 64500, a
  // batch that starts at chunk 64 reads 500 bytes.
  const int64_t plain_count = std::min<int64_t>(count * chunk, header_.plain_length - plain_start);
  plain_.ReadExact(reinterpret_cast<char*>(batch.plain.data()),
                   static_cast<int32_t>(plain_count));
  batch.sealed.resize(static_cast<size_t>(plain_count + count * static_cast<int64_t>(kChunkTagBytes)));
  const auto seal = [&](int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i) {
      const int64_t k = first + i;
      const int64_t length = std::min<int64_t>(chunk, header_.plain_length - k * chunk);
      // Each sealed chunk lands at a stride of chunk plus its tag, so the layout matches the
      // reader's fixed offsets. Only the chunk at index chunks_ - 1 is sealed as the last.
      cipher_.SealInto(static_cast<uint64_t>(k), k == chunks_ - 1, batch.plain.data() + i * chunk,
                       static_cast<size_t>(length),
                       batch.sealed.data() + i * (chunk + static_cast<int64_t>(kChunkTagBytes)));
    }
  };
  seal(0, count);
}

void TStreamSealer::StartNext() {
  if (next_chunk_ >= chunks_) return;
  const int64_t first = next_chunk_;
  next_chunk_ = std::min(chunks_, first + kBatchChunks);
  TBatch& batch = batches_[reading_ == 0 ? 1 : 0];
  // The lambda holds the batch by reference. Read calls get() before it switches to that batch, so
  // the batch is never read while it is still being filled.
  sealing_ = std::async(std::launch::async, [this, first, &batch] { SealBatch(first, batch); });
}

void TStreamSealer::Read(char* out, int32_t count) {
  // A bad count throws before anything is copied, so position_ does not move.
  if (count < 0 || count > length_ - position_) throw TFileError(kErrReadBeyondEnd, "");
  int32_t done = 0;
  while (done < count && head_at_ < head_.size()) {
    const auto n = static_cast<int32_t>(
        std::min<size_t>(head_.size() - head_at_, static_cast<size_t>(count - done)));
    std::memcpy(out + done, head_.data() + head_at_, static_cast<size_t>(n));
    head_at_ += static_cast<size_t>(n);
    done += n;
  }
  while (done < count) {
    if (reading_ < 0 || reading_at_ == batches_[reading_].sealed.size()) {
      // The batch sealed meanwhile is read next, and the one after it sealed while it is.
      sealing_.get();
      reading_ = reading_ == 0 ? 1 : 0;
      reading_at_ = 0;
      StartNext();
    }
    const std::vector<uint8_t>& sealed = batches_[reading_].sealed;
    const auto n = static_cast<int32_t>(
        std::min<size_t>(sealed.size() - reading_at_, static_cast<size_t>(count - done)));
    std::memcpy(out + done, sealed.data() + reading_at_, static_cast<size_t>(n));
    reading_at_ += static_cast<size_t>(n);
    done += n;
  }
  position_ += count;
}

}  // namespace salvor
