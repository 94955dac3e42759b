// Sealing and opening a set's stream chunks with libsodium.
#include "crypto/ChunkCipher.h"

#include <sodium.h>

#include <algorithm>

#include "platform/Errors.h"

namespace salvor {

namespace {

// Eight characters plus the terminating NUL, the size crypto_kdf_derive_from_key expects for its
// context. Every subkey here is derived under this context.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "SALVOR01";
// Every chunk's associated data starts with this label.
constexpr std::string_view kChunkLabel = "salvor chunk";

static_assert(kChunkTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);

// Appends value least significant byte first, so 1 becomes 01 followed by seven zero bytes.
void PutLittle64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

TSecretBytes DeriveSubkey(const TSecretBytes& data_key, TSubkey which) {
  StartSodium();
  // The data key must be exactly crypto_kdf_KEYBYTES long. Any other length throws before
  // derivation.
  if (data_key.Size() != crypto_kdf_KEYBYTES) {
    throw TSalvorError("A data key has the wrong length");
  }
  TSecretBytes subkey(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
  // The TSubkey value is the subkey id, so each value gives a different key from the same data key
  // and context.
  crypto_kdf_derive_from_key(subkey.Data(), subkey.Size(), static_cast<uint64_t>(which),
                             kKdfContext, data_key.Data());
  return subkey;
}

std::array<uint8_t, 16> KeyIdOf(const TSecretBytes& data_key) {
  // The id is the first 16 bytes of the KeyId subkey, so a data key can be matched by id without
  // using its StreamChunks subkey.
  const TSecretBytes subkey = DeriveSubkey(data_key, TSubkey::KeyId);
  std::array<uint8_t, 16> id{};
  std::copy(subkey.Data(), subkey.Data() + id.size(), id.begin());
  return id;
}

TChunkCipher::TChunkCipher(const TSecretBytes& data_key, const TChunkBinding& binding)
    : key_(DeriveSubkey(data_key, TSubkey::StreamChunks)), binding_(binding) {}

std::array<uint8_t, 24> TChunkCipher::Nonce(uint64_t index) const {
  // The prefix is copied to the front, then bytes 16 to 23 take the index least significant first.
  // Under one prefix, each index gives its own nonce.
  std::array<uint8_t, 24> nonce{};
  std::copy(binding_.nonce_prefix.begin(), binding_.nonce_prefix.end(), nonce.begin());
  for (size_t i = 0; i < 8; ++i) nonce[16 + i] = static_cast<uint8_t>(index >> (8 * i));
  return nonce;
}

// The layout is the label, the set id, the 8-byte little-endian index, one byte that is 1 for the
// last chunk and 0 otherwise, then the header digest. A chunk opened with a different index, set,
// header or last flag than it was sealed with fails authentication.
std::string TChunkCipher::AssociatedData(uint64_t index, bool last) const {
  std::string ad(kChunkLabel);
  ad.append(reinterpret_cast<const char*>(binding_.set_id.data()), binding_.set_id.size());
  PutLittle64(ad, index);
  ad.push_back(last ? '\1' : '\0');
  ad.append(reinterpret_cast<const char*>(binding_.header_digest.data()),
            binding_.header_digest.size());
  return ad;
}

std::string TChunkCipher::Seal(uint64_t index, bool last, std::string_view plain) const {
  const std::array<uint8_t, 24> nonce = Nonce(index);
  const std::string ad = AssociatedData(index, last);
  // The output is the ciphertext plus the tag, so a 100-byte chunk seals to 100 + kChunkTagBytes
  // bytes.
  std::string sealed(plain.size() + kChunkTagBytes, '\0');
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      reinterpret_cast<unsigned char*>(sealed.data()), &length,
      reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
      reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr, nonce.data(),
      key_.Data());
  sealed.resize(static_cast<size_t>(length));
  return sealed;
}

std::optional<std::string> TChunkCipher::Open(uint64_t index, bool last,
                                              std::string_view sealed) const {
  // Input shorter than the tag yields nullopt without calling libsodium, which also keeps the size
  // subtraction below from wrapping.
  if (sealed.size() < kChunkTagBytes) return std::nullopt;
  const std::array<uint8_t, 24> nonce = Nonce(index);
  const std::string ad = AssociatedData(index, last);
  std::string plain(sealed.size() - kChunkTagBytes, '\0');
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
          reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(),
          reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nonce.data(),
          key_.Data()) != 0) {
    // Every authentication failure, whatever its cause, gives the same nullopt.
    return std::nullopt;
  }
  plain.resize(static_cast<size_t>(length));
  return plain;
}

// out must hold count + kChunkTagBytes bytes. The length written is not reported to the caller.
void TChunkCipher::SealInto(uint64_t index, bool last, const uint8_t* plain, size_t count,
                            uint8_t* out) const {
  const std::array<uint8_t, 24> nonce = Nonce(index);
  const std::string ad = AssociatedData(index, last);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out, &length, plain, count,
                                             reinterpret_cast<const unsigned char*>(ad.data()),
                                             ad.size(), nullptr, nonce.data(), key_.Data());
}

// out must hold count - kChunkTagBytes bytes. False covers both input shorter than the tag and
// failed authentication.
bool TChunkCipher::OpenInto(uint64_t index, bool last, const uint8_t* sealed, size_t count,
                            uint8_t* out) const {
  if (count < kChunkTagBytes) return false;
  const std::array<uint8_t, 24> nonce = Nonce(index);
  const std::string ad = AssociatedData(index, last);
  unsigned long long length = 0;
  return crypto_aead_xchacha20poly1305_ietf_decrypt(
             out, &length, nullptr, sealed, count,
             reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nonce.data(),
             key_.Data()) == 0;
}

}  // namespace salvor
