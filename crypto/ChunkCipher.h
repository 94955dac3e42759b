// The chunks of an encrypted set's stream: each sealed with XChaCha20-Poly1305 (libsodium's
// crypto_aead_xchacha20poly1305_ietf) under a key derived from the definition's data key, with a
// nonce made of the set's own random prefix and the chunk's number, and bound as associated data
// to the set's id, the chunk's number, whether it is the stream's last, and the digest of the
// set's clear header. A chunk taken from another set, moved to another place, cut off the end or
// altered in one bit does not open; nor does any chunk once the clear header is changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/SecretBytes.h"

namespace salvor {

// Subkeys of a data key (libsodium's crypto_kdf_derive_from_key, context "SALVOR01"): one per use,
// so that no key serves two constructions.
enum class TSubkey : uint64_t {
  StreamChunks = 1,    // the chunks of every set's stream
  ContentDigests = 2,  // the keyed digests that name contents across versions
  CheckEntries = 3,    // the check file's entries
  KeyId = 4,           // the public name of a data key (KeyIdOf)
};
TSecretBytes DeriveSubkey(const TSecretBytes& data_key, TSubkey which);

constexpr size_t kChunkTagBytes = 16;

// 16 bytes that name a data key without revealing it (the first bytes of its KeyId subkey): a
// set's clear header carries it, so that a reader knows which key opens the set.
std::array<uint8_t, 16> KeyIdOf(const TSecretBytes& data_key);

struct TChunkBinding {
  std::array<uint8_t, 16> set_id{};        // the set's id, as its manifest has it
  std::array<uint8_t, 16> nonce_prefix{};  // random, drawn once per set
  std::array<uint8_t, 32> header_digest{};  // BLAKE2b-256 of the set's clear header
};

class TChunkCipher {
 public:
  // data_key: the definition's (kDataKeyBytes); its stream subkey is derived here.
  TChunkCipher(const TSecretBytes& data_key, const TChunkBinding& binding);

  // The sealed chunk: plain's bytes encrypted, then the 16-byte tag.
  std::string Seal(uint64_t index, bool last, std::string_view plain) const;
  // The plain bytes, or nothing when sealed is not chunk index (last or not, as given) of this
  // set under this key and header.
  std::optional<std::string> Open(uint64_t index, bool last, std::string_view sealed) const;
  // The same in place: Seal writes count + kChunkTagBytes bytes to out; Open writes
  // count - kChunkTagBytes bytes to out (which may be sealed itself) and answers false when the
  // chunk does not open (out then holds nothing of it).
  void SealInto(uint64_t index, bool last, const uint8_t* plain, size_t count, uint8_t* out) const;
  bool OpenInto(uint64_t index, bool last, const uint8_t* sealed, size_t count,
                uint8_t* out) const;

 private:
  std::array<uint8_t, 24> Nonce(uint64_t index) const;
  std::string AssociatedData(uint64_t index, bool last) const;

  TSecretBytes key_;
  TChunkBinding binding_;
};

}  // namespace salvor
