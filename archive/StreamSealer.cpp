// Sealing a finished stream chunk by chunk.
#include "archive/StreamSealer.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/Errors.h"

namespace salvor {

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

TStreamSealer::TStreamSealer(TByteFile& plain, const TSecretBytes& data_key,
                             const TSealedHeader& header)
    : plain_(plain),
      header_(header),
      cipher_(data_key, {header.set_id, header.nonce_prefix, SealedHeaderDigest(header)}),
      length_(SealedLength(header.plain_length, header.chunk_bytes)),
      chunks_(SealedChunkCount(header.plain_length, header.chunk_bytes)) {
  const std::string head = EncodeSealedHeader(header);
  pending_.assign(head.begin(), head.end());
  plain_buffer_.resize(static_cast<size_t>(header.chunk_bytes) * kBatchChunks);
  plain_.Seek(0);
}

TStreamSealer::~TStreamSealer() {
  // The stream's bytes in the clear go with the buffer.
  sodium_memzero(plain_buffer_.data(), plain_buffer_.size());
}

void TStreamSealer::SealNext() {
  // A batch of chunks at a time, sealed on two threads: the cipher, not the copy, is the cost.
  const int64_t chunk = header_.chunk_bytes;
  const int64_t first = next_chunk_;
  const int64_t count = std::min<int64_t>(kBatchChunks, chunks_ - first);
  const int64_t plain_start = first * chunk;
  const int64_t plain_count = std::min<int64_t>(count * chunk, header_.plain_length - plain_start);
  plain_.ReadExact(reinterpret_cast<char*>(plain_buffer_.data()),
                   static_cast<int32_t>(plain_count));
  pending_.resize(static_cast<size_t>(plain_count + count * static_cast<int64_t>(kChunkTagBytes)));
  pending_at_ = 0;
  const auto seal = [&](int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i) {
      const int64_t k = first + i;
      const int64_t length = std::min<int64_t>(chunk, header_.plain_length - k * chunk);
      cipher_.SealInto(static_cast<uint64_t>(k), k == chunks_ - 1,
                       plain_buffer_.data() + i * chunk, static_cast<size_t>(length),
                       pending_.data() + i * (chunk + static_cast<int64_t>(kChunkTagBytes)));
    }
  };
  if (count >= 4) {
    std::thread other(seal, count / 2, count);
    seal(0, count / 2);
    other.join();
  } else {
    seal(0, count);
  }
  next_chunk_ += count;
}

void TStreamSealer::Read(char* out, int32_t count) {
  if (count < 0 || count > length_ - position_) throw TFileError(kErrReadBeyondEnd, "");
  int32_t done = 0;
  while (done < count) {
    if (pending_at_ == pending_.size()) SealNext();
    const auto n = static_cast<int32_t>(
        std::min<size_t>(pending_.size() - pending_at_, static_cast<size_t>(count - done)));
    std::memcpy(out + done, pending_.data() + pending_at_, static_cast<size_t>(n));
    pending_at_ += static_cast<size_t>(n);
    done += n;
  }
  position_ += count;
}

}  // namespace salvor
