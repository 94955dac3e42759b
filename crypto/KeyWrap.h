// A definition's data key, random, and wrapped by the key of its password: XChaCha20-Poly1305
// (libsodium's crypto_aead_xchacha20poly1305_ietf) with a random nonce, bound to a context (what
// the wrapped key belongs to) as associated data. Changing the password wraps the same data key
// again; nothing else changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "crypto/SecretBytes.h"

namespace salvor {

constexpr size_t kDataKeyBytes = 32;
// Nonce (24), the key encrypted (32) and its tag (16).
constexpr size_t kWrappedKeyBytes = 24 + kDataKeyBytes + 16;

TSecretBytes NewDataKey();

// The wrapped key: kWrappedKeyBytes bytes. password_key must be 32 bytes.
std::string WrapDataKey(const TSecretBytes& data_key, const TSecretBytes& password_key,
                        std::string_view context);

// The data key, or nothing when wrapped was not made by this password key for this context (a
// wrong password, or bytes altered or taken from elsewhere).
std::optional<TSecretBytes> UnwrapDataKey(std::string_view wrapped,
                                          const TSecretBytes& password_key,
                                          std::string_view context);

}  // namespace salvor
