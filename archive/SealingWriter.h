// An encrypted set of one file sealed as its stream is written: each chunk of the stream is
// encrypted and put in its place in the file as soon as the next one begins, so the stream never
// reaches the disk in the clear and is never copied. The stream's first bytes (its catalogue,
// which the archive writer puts at its start last) stay in memory until the end, with the chunk
// being filled; the clear header goes at the start of the file once the stream's length is known.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/SealedHeader.h"
#include "crypto/ChunkCipher.h"
#include "crypto/SecretBytes.h"
#include "integrity/Checksum.h"
#include "platform/TByteFile.h"

namespace salvor {

class TSealingWriter {
 public:
  // file: the set's file, open for reading and writing and empty, kept by the caller;
  // header: the set's header (format 2) but its stream length; held: the stream's first bytes,
  // those written last, kept in memory.
  TSealingWriter(TByteFile& file, const TSecretBytes& data_key, const TSealedHeader& header,
                 int64_t held);
  ~TSealingWriter();
  TSealingWriter(const TSealingWriter&) = delete;
  TSealingWriter& operator=(const TSealingWriter&) = delete;

  // The stream's bytes at offset at: below held at any time, beyond it only at the end of what
  // was written (throws otherwise, and the file system's error).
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
  int64_t At(int64_t k) const;
  // Seals chunk k of length bytes from plain into its place in the file.
  void SealChunk(int64_t k, const uint8_t* plain, int64_t length, bool last);

  TByteFile& file_;
  TSealedHeader header_;
  TChunkCipher cipher_;
  int64_t chunk_;
  int64_t held_chunks_;
  std::vector<uint8_t> held_;  // chunks 0..held_chunks_-1
  int64_t tail_chunk_;         // the chunk being filled
  int64_t tail_length_ = 0;
  std::vector<uint8_t> tail_;
  std::vector<uint8_t> sealed_;  // one chunk sealed
  TVolumeHash hash_;
  TDigest digest_{};
  bool finished_ = false;
};

}  // namespace salvor
