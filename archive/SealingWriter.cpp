// Sealing a stream chunk by chunk as it is written.
#include "archive/SealingWriter.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "platform/Errors.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

TSealingWriter::TSealingWriter(TByteFile& file, const TSecretBytes& data_key,
                               const TSealedHeader& header, int64_t held)
    : file_(file),
      header_(header),
      cipher_(data_key, {header.set_id, header.nonce_prefix, SealedChunkBinding(header)}),
      chunk_(header.chunk_bytes),
      held_chunks_((std::max<int64_t>(held, 1) + header.chunk_bytes - 1) / header.chunk_bytes),
      tail_chunk_(held_chunks_) {
  if (header.format < 2) throw TSalvorError("A set sealed as written needs format 2");
  held_.resize(static_cast<size_t>(held_chunks_ * chunk_));
  tail_.resize(static_cast<size_t>(chunk_));
  sealed_.resize(static_cast<size_t>(chunk_) + kChunkTagBytes);
}

TSealingWriter::~TSealingWriter() {
  sodium_memzero(held_.data(), held_.size());
  sodium_memzero(tail_.data(), tail_.size());
}

int64_t TSealingWriter::At(int64_t k) const {
  return kSealedHeaderBytes + k * (chunk_ + static_cast<int64_t>(kChunkTagBytes));
}

void TSealingWriter::SealChunk(int64_t k, const uint8_t* plain, int64_t length, bool last) {
  cipher_.SealInto(static_cast<uint64_t>(k), last, plain, static_cast<size_t>(length),
                   sealed_.data());
  const int64_t count = length + static_cast<int64_t>(kChunkTagBytes);
  const int64_t at = At(k);
  if (file_.Position() != at) file_.Seek(at);
  file_.Write(sealed_.data(), static_cast<int32_t>(count));
  hash_.Write(at, sealed_.data(), static_cast<size_t>(count));
}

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
    if (at != tail_chunk_ * chunk_ + tail_length_) {
      throw TSalvorError("A sealed stream is written out of order at " + std::to_string(at));
    }
    if (tail_length_ == chunk_) {
      // The next chunk begins: the full one is not the last.
      SealChunk(tail_chunk_, tail_.data(), chunk_, false);
      ++tail_chunk_;
      tail_length_ = 0;
    }
    const int64_t n = std::min(count, chunk_ - tail_length_);
    std::memcpy(tail_.data() + tail_length_, from, static_cast<size_t>(n));
    tail_length_ += n;
    at += n;
    from += n;
    count -= n;
  }
}

void TSealingWriter::Read(int64_t at, char* out, int64_t count) {
  const int64_t held_end = held_chunks_ * chunk_;
  std::vector<uint8_t> opened;
  while (count > 0) {
    const int64_t k = at / chunk_;
    const int64_t offset = at - k * chunk_;
    const int64_t n = std::min(count, chunk_ - offset);
    if (at < held_end) {
      std::memcpy(out, held_.data() + at, static_cast<size_t>(n));
    } else if (k == tail_chunk_) {
      if (offset + n > tail_length_) throw TFileError(kErrReadBeyondEnd, file_.Name());
      std::memcpy(out, tail_.data() + offset, static_cast<size_t>(n));
    } else if (k < tail_chunk_) {
      // Sealed already: read back from the file and opened.
      const int64_t end = file_.Position();
      opened.resize(static_cast<size_t>(chunk_ + static_cast<int64_t>(kChunkTagBytes)));
      file_.Seek(At(k));
      file_.ReadExact(opened.data(), static_cast<int32_t>(opened.size()));
      file_.Seek(end);
      if (!cipher_.OpenInto(static_cast<uint64_t>(k), false, opened.data(), opened.size(),
                            opened.data())) {
        throw TSalvorError(Fill(Tr("TSealingWriter",
                                   "%1 não se lê igual ao que foi gravado: os bytes cifrados de "
                                   "%2 a %3 não se autenticam."),
                                file_.Name(), std::to_string(At(k)),
                                std::to_string(At(k + 1) - 1)));
      }
      std::memcpy(out, opened.data() + offset, static_cast<size_t>(n));
      sodium_memzero(opened.data(), opened.size());
    } else {
      throw TFileError(kErrReadBeyondEnd, file_.Name());
    }
    at += n;
    out += n;
    count -= n;
  }
}

const TSealedHeader& TSealingWriter::Finish(int64_t plain_length) {
  const int64_t written = tail_chunk_ * chunk_ + tail_length_;
  // Everything written lies below held, or ends where the chunk being filled does.
  const bool in_held = tail_length_ == 0 && tail_chunk_ == held_chunks_;
  if (plain_length <= 0 || (in_held ? plain_length > held_chunks_ * chunk_
                                    : plain_length != written)) {
    throw TSalvorError("A sealed stream ends at " + std::to_string(plain_length) +
                       " instead of " + std::to_string(written));
  }
  header_.plain_length = plain_length;
  const int64_t last = SealedChunkCount(plain_length, header_.chunk_bytes) - 1;
  if (!in_held) SealChunk(tail_chunk_, tail_.data(), tail_length_, tail_chunk_ == last);
  for (int64_t k = 0; k < held_chunks_ && k <= last; ++k) {
    const int64_t length = std::min(chunk_, plain_length - k * chunk_);
    SealChunk(k, held_.data() + k * chunk_, length, k == last);
  }
  const std::string head = EncodeSealedHeader(header_);
  file_.Seek(0);
  file_.Write(head.data(), static_cast<int32_t>(head.size()));
  hash_.Write(0, head.data(), head.size());
  file_.Seek(Length());
  digest_ = hash_.Finish(Length());
  finished_ = true;
  return header_;
}

}  // namespace salvor
