// Wrapping a data key with libsodium's XChaCha20-Poly1305.
#include "crypto/KeyWrap.h"

#include <sodium.h>

#include "platform/Errors.h"

namespace salvor {

namespace {

constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// Ties the header's 24 + 32 + 16 to libsodium's own sizes, so a mismatch fails to compile instead
// of misplacing bytes.
static_assert(kWrappedKeyBytes ==
              kNonceBytes + kDataKeyBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES);

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

TSecretBytes NewDataKey() {
  // The TSecretBytes constructor starts libsodium before randombytes_buf fills the 32 bytes.
  TSecretBytes key(kDataKeyBytes);
  randombytes_buf(key.Data(), key.Size());
  return key;
}

std::string WrapDataKey(const TSecretBytes& data_key, const TSecretBytes& password_key,
                        std::string_view context) {
  StartSodium();
  if (data_key.Size() != kDataKeyBytes ||
      password_key.Size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) {
    throw TSalvorError("A key to wrap or to wrap with has the wrong length");
  }
  // The layout: the random nonce in the first 24 bytes, then the ciphertext and tag written
  // straight after it; the nonce is passed to the encryption from out itself.
  std::string wrapped(kWrappedKeyBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(wrapped.data());
  randombytes_buf(out, kNonceBytes);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonceBytes, &length, data_key.Data(),
                                             data_key.Size(), Bytes(context), context.size(),
                                             nullptr, out, password_key.Data());
  return wrapped;
}

std::optional<TSecretBytes> UnwrapDataKey(std::string_view wrapped,
                                          const TSecretBytes& password_key,
                                          std::string_view context) {
  StartSodium();
  // A wrong length or a wrong password-key size answers nothing rather than throwing, the same as
  // any bytes that do not open.
  if (wrapped.size() != kWrappedKeyBytes ||
      password_key.Size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) {
    return std::nullopt;
  }
  TSecretBytes key(kDataKeyBytes);
  unsigned long long length = 0;
  const unsigned char* in = Bytes(wrapped);
  // Decrypts the 48 bytes after the nonce, with context as associated data; on failure key is
  // released (and wiped by sodium_free) as nothing is returned.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          key.Data(), &length, nullptr, in + kNonceBytes, wrapped.size() - kNonceBytes,
          Bytes(context), context.size(), in, password_key.Data()) != 0 ||
      length != kDataKeyBytes) {
    return std::nullopt;
  }
  return key;
}

}  // namespace salvor
