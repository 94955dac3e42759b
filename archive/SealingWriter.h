// An encrypted set of one file sealed as its stream is written: the stream's chunks are sealed a
// batch at a time, on a thread of their own while the next batch is filled, and put in their
// place in the file, so the stream never reaches the disk in the clear and is never copied. A
// chunk is sealed once the next one begins (only then is it sure not to be the last). The
// stream's first bytes (its catalogue, which the archive writer puts at its start last) stay in
// memory until the end; the clear header goes at the start of the file once the stream's length
// is known.
#pragma once

#include <cstdint>
#include <future>
#include <vector>

#include "archive/SealedHeader.h"
#include "crypto/ChunkCipher.h"
#include "crypto/SecretBytes.h"
#include "integrity/Checksum.h"
#include "platform/TByteFile.h"

namespace salvor {

class TSealingWriter {
 public:
  // file: the set's file, open for reading and writing and empty, kept by the caller (and used
  // by the sealing thread until Finish); header: the set's header (format 2) but its stream
  // length; held: the stream's first bytes, those written last, kept in memory.
  TSealingWriter(TByteFile& file, const TSecretBytes& data_key, const TSealedHeader& header,
                 int64_t held);
  ~TSealingWriter();
  TSealingWriter(const TSealingWriter&) = delete;
  TSealingWriter& operator=(const TSealingWriter&) = delete;

  // The stream's bytes at offset at: below held at any time, beyond it only at the end of what
  // was written (throws otherwise, and the file system's error of a batch sealed before).
  void Write(int64_t at, const char* bytes, int64_t count);
  // Bytes written before, back in the clear (a chunk that does not open from the file throws).
  void Read(int64_t at, char* out, int64_t count);
  // Ends the stream at plain_length (what was written): seals the chunks still in memory, the
  // last one marked, and writes the clear header. Returns it.
  const TSealedHeader& Finish(int64_t plain_length);
  // After Finish: the file's length, and its digest as the check file records a volume's.
  int64_t Length() const { return SealedLength(header_.plain_length, header_.chunk_bytes); }
  const TDigest& Digest() const { return digest_; }

 private:
  // Chunks sealed at a time.
  static constexpr int64_t kBatchChunks = 32;
  int64_t At(int64_t k) const;
  // Seals count chunks from chunk first on (the plain bytes of each at chunk_ intervals, the
  // last of them last_length long and marked when last is set) and writes them in one piece.
  void SealRun(int64_t first, int64_t count, const uint8_t* plain, int64_t last_length,
               bool last, std::vector<uint8_t>& sealed);
  // Hands the full batch being filled to the sealing thread (after the one before it is done).
  void Dispatch();
  // Waits for the batch being sealed; its error is thrown here.
  void Settle();

  TByteFile& file_;
  TSealedHeader header_;
  TChunkCipher cipher_;
  int64_t chunk_;
  int64_t held_chunks_;
  std::vector<uint8_t> held_;  // chunks 0..held_chunks_-1
  // The batch being filled: chunks first_.. (count_ of them whole, then the one being filled,
  // tail_length_ bytes of it), and the one being sealed meanwhile.
  std::vector<uint8_t> plain_[2];
  std::vector<uint8_t> sealed_[2];
  int filling_ = 0;
  int64_t first_;
  int64_t count_ = 0;
  int64_t tail_length_ = 0;
  TVolumeHash hash_;
  TDigest digest_{};
  bool finished_ = false;
  // Declared last: waited for before anything it uses goes.
  std::future<void> sealing_;
};

}  // namespace salvor
