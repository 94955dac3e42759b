// The digest that names a file's contents across the versions of a definition: BLAKE2b-256
// (libsodium's generic hash), computed while the file is read. Two files with the same digest and
// length hold the same bytes; a run stores a content that an earlier version already holds as a
// reference to it instead of storing it again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace salvor {

using TContentDigest = std::array<uint8_t, 32>;

// The digest of bytes in memory.
TContentDigest ContentDigestOf(const void* bytes, size_t count);
// The digest as 64 lowercase hex digits (messages, --json).
std::string ContentDigestHex(const TContentDigest& digest);

// BLAKE2b-256 of bytes given piece by piece.
class TContentHash {
 public:
  TContentHash();
  // Keyed (16 to 64 bytes): an encrypted definition's digests, which name nothing to whoever
  // lacks its key.
  TContentHash(const uint8_t* key, size_t key_length);
  ~TContentHash();
  TContentHash(TContentHash&&) noexcept;
  TContentHash& operator=(TContentHash&&) noexcept;

  void Update(const void* bytes, size_t count);
  // The digest of everything given; the hash starts again empty.
  TContentDigest Finish();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
  std::array<uint8_t, 64> key_{};
  size_t key_length_ = 0;
};

}  // namespace salvor
