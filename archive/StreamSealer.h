// The sealed form of a finished archive stream, produced as it is read: the clear header, then
// each chunk of the stream encrypted and tagged (docs/encryption.md). The volume cutter reads it
// in place of the stream, so an encrypted set's volumes are slices of it and nothing of the
// stream in the clear reaches the destination.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "archive/SealedHeader.h"
#include "crypto/ChunkCipher.h"
#include "crypto/SecretBytes.h"
#include "platform/TByteFile.h"

namespace salvor {

// A new header for a stream of plain_length bytes of inner_version in set set_id (the manifest's
// id, 32 hexadecimal digits), sealed under the key key_id names, with a random nonce prefix.
TSealedHeader NewSealedHeader(int64_t plain_length, int32_t inner_version,
                              const std::string& set_id, const std::array<uint8_t, 16>& key_id);

class TStreamSealer {
 public:
  // plain: the whole stream, read from its start (its length the header's plain_length); from
  // here on only the sealer reads it, on a thread of its own, until the sealer is gone.
  TStreamSealer(TByteFile& plain, const TSecretBytes& data_key, const TSealedHeader& header);
  ~TStreamSealer();
  TStreamSealer(const TStreamSealer&) = delete;
  TStreamSealer& operator=(const TStreamSealer&) = delete;

  // The sealed set's length, and how much of it was read.
  int64_t Length() const { return length_; }
  int64_t Position() const { return position_; }
  // The next count bytes (throws the file system's error of the stream, or TFileError
  // "Read beyond end of file" past the end).
  void Read(char* out, int32_t count);

 private:
  // Chunks sealed at a time.
  static constexpr int64_t kBatchChunks = 32;
  struct TBatch {
    std::vector<uint8_t> plain;
    std::vector<uint8_t> sealed;
  };
  // Reads the plain bytes of the batch of chunks that begins with chunk first and seals them.
  void SealBatch(int64_t first, TBatch& batch);
  // Starts sealing the next batch into the batch not being read.
  void StartNext();

  TByteFile& plain_;
  TSealedHeader header_;
  TChunkCipher cipher_;
  int64_t length_ = 0;
  int64_t position_ = 0;
  int64_t chunks_ = 0;
  int64_t next_chunk_ = 0;
  std::string head_;  // the clear header, read first
  size_t head_at_ = 0;
  TBatch batches_[2];
  int reading_ = -1;  // the batch being read (-1: none yet)
  size_t reading_at_ = 0;
  // The batch being sealed while the one before it is read (the cipher, not the copy, is the
  // cost): declared last, so that it is waited for before anything it uses goes.
  std::future<void> sealing_;
};

}  // namespace salvor
