// BLAKE2b-256 through libsodium.
#include "integrity/ContentDigest.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace salvor {

namespace {

// libsodium must be started once before its first use; sodium_init is safe to call again.
void StartSodium() {
  // A function-local static is initialized once, even across threads, and its result is kept, so a
  // failed start throws on every later call.
  static const bool started = sodium_init() >= 0;
  if (!started) throw std::runtime_error("libsodium could not be started");
}

}  // namespace

struct TContentHash::TState {
  crypto_generichash_state state;
};

TContentHash::TContentHash() : state_(std::make_unique<TState>()) {
  StartSodium();
  // Unkeyed, with libsodium's default 32-byte output.
  crypto_generichash_init(&state_->state, nullptr, 0, crypto_generichash_BYTES);
}

TContentHash::TContentHash(const uint8_t* key, size_t key_length)
    : state_(std::make_unique<TState>()) {
  StartSodium();
  // The key must be at least libsodium's minimum and no longer than the 64 bytes that key_ holds.
  if (key_length < crypto_generichash_KEYBYTES_MIN || key_length > key_.size()) {
    throw std::invalid_argument("content key length");
  }
  std::copy(key, key + key_length, key_.begin());
  key_length_ = key_length;
  crypto_generichash_init(&state_->state, key_.data(), key_length_, crypto_generichash_BYTES);
}

// The copied key is wiped when the hasher is destroyed.
TContentHash::~TContentHash() { sodium_memzero(key_.data(), key_.size()); }
TContentHash::TContentHash(TContentHash&&) noexcept = default;
TContentHash& TContentHash::operator=(TContentHash&&) noexcept = default;

void TContentHash::Update(const void* bytes, size_t count) {
  crypto_generichash_update(&state_->state, static_cast<const unsigned char*>(bytes), count);
}

TContentDigest TContentHash::Finish() {
  TContentDigest digest{};
  crypto_generichash_final(&state_->state, digest.data(), digest.size());
  // Restarts with the same key, or unkeyed when key_length_ is 0, so the object can hash again
  // after Finish.
  crypto_generichash_init(&state_->state, key_length_ > 0 ? key_.data() : nullptr, key_length_,
                          crypto_generichash_BYTES);
  return digest;
}

TContentDigest ContentDigestOf(const void* bytes, size_t count) {
  TContentHash hash;
  hash.Update(bytes, count);
  return hash.Finish();
}

std::string ContentDigestHex(const TContentDigest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const uint8_t byte : digest) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

}  // namespace salvor
