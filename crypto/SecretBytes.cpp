// Guarded key memory through libsodium.
#include "crypto/SecretBytes.h"

#include <sodium.h>

#include <new>
#include <utility>

#include "platform/Errors.h"

namespace salvor {

void StartSodium() {
  // The function-local static runs sodium_init once and keeps its result, so a failed start throws
  // on this call and on every later one.
  static const bool started = sodium_init() >= 0;
  if (!started) throw TSalvorError("libsodium could not be started");
}

TSecretBytes::TSecretBytes(size_t count) {
  StartSodium();
  // A zero count allocates nothing: Data() stays null and Size() stays 0.
  if (count == 0) return;
  // sodium_malloc locks the pages and puts guard pages around them; sodium_free wipes them.
  bytes_ = static_cast<uint8_t*>(sodium_malloc(count));
  if (bytes_ == nullptr) throw std::bad_alloc();
  // Zeroed so that every new buffer starts as zero bytes, as the header promises.
  sodium_memzero(bytes_, count);
  size_ = count;
}

TSecretBytes::~TSecretBytes() { Release(); }

TSecretBytes::TSecretBytes(TSecretBytes&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

TSecretBytes& TSecretBytes::operator=(TSecretBytes&& other) noexcept {
  if (this != &other) {
    Release();
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool TSecretBytes::SameAs(const TSecretBytes& other) const {
  if (size_ != other.size_) return false;
  // Two empty buffers are equal without their null pointers being touched.
  return size_ == 0 || sodium_memcmp(bytes_, other.bytes_, size_) == 0;
}

void TSecretBytes::Release() {
  if (bytes_ != nullptr) sodium_free(bytes_);
  bytes_ = nullptr;
  size_ = 0;
}

}  // namespace salvor
