// XXH3-128 digests as the check file stores them, a streaming hasher, and the digest of a volume:
// a volume is cut into blocks of kCheckBlockSize bytes from its start, each block hashed on its
// own, and the volume's digest is the XXH3-128 of its blocks' digests one after the other. So a
// volume's digest can be computed from bytes that arrive out of order (the archive writer puts
// the catalogue in front of the entries last), holding at most a few blocks in memory.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace salvor {

constexpr int64_t kCheckBlockSize = 1024 * 1024;

// An XXH3-128 digest in its canonical form: the high 64 bits, then the low, each big-endian.
using TDigest = std::array<uint8_t, 16>;

// The digest of bytes in memory.
TDigest DigestOf(const void* bytes, size_t count);
// The digest as 32 lowercase hex digits (for messages and tests).
std::string DigestHex(const TDigest& digest);

// XXH3-128 of bytes given piece by piece.
class TStreamHash {
 public:
  TStreamHash();
  ~TStreamHash();
  TStreamHash(TStreamHash&&) noexcept;
  TStreamHash& operator=(TStreamHash&&) noexcept;

  void Update(const void* bytes, size_t count);
  // The digest of everything given so far (more may follow).
  TDigest Digest() const;
  void Reset();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// The digest of one volume, from its bytes written at offsets. Each byte is given once. Within a
// block whose first bytes given are at its start, bytes must come in order; a block whose first
// bytes are given elsewhere is kept in memory until it is whole. Throws std::logic_error when the
// bytes given break these rules (a fault of the caller).
class TVolumeHash {
 public:
  void Write(int64_t offset, const void* bytes, size_t count);
  // The volume's digest once length bytes, all of them given, make it up.
  TDigest Finish(int64_t length);

 private:
  struct TBlock {
    bool streamed = false;
    TStreamHash hash;           // streamed: the bytes so far
    int64_t next = 0;           // streamed: offset in the block of the next byte
    std::vector<uint8_t> kept;  // kept: the block's bytes
    int64_t given = 0;          // bytes given so far
  };
  void WriteInBlock(int64_t block, int64_t at, const uint8_t* bytes, int64_t count);
  void Complete(int64_t block, TBlock& state);

  std::map<int64_t, TBlock> open_;
  std::map<int64_t, TDigest> done_;
};

// Thrown by VolumeFileDigest when it is asked to stop.
struct TVolumeCheckStopped {};

// The digest of a whole volume file read from its start, as TVolumeHash gives it; its length
// read goes to *length when given. Throws the file system's error, and TVolumeCheckStopped at
// the next block once *stop is set.
TDigest VolumeFileDigest(const std::string& name, int64_t* length = nullptr,
                         const std::atomic<bool>* stop = nullptr);

}  // namespace salvor
