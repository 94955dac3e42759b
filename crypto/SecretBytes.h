// Key material in memory that libsodium guards: locked out of swap where the system allows, and
// wiped when the holder goes, on every path. Move-only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace salvor {

// Starts libsodium once (safe to call again); throws TSalvorError when it cannot start.
void StartSodium();

class TSecretBytes {
 public:
  TSecretBytes() = default;
  // count bytes, zero. Throws std::bad_alloc when the guarded memory cannot be had.
  explicit TSecretBytes(size_t count);
  ~TSecretBytes();
  TSecretBytes(TSecretBytes&& other) noexcept;
  TSecretBytes& operator=(TSecretBytes&& other) noexcept;
  TSecretBytes(const TSecretBytes&) = delete;
  TSecretBytes& operator=(const TSecretBytes&) = delete;

  uint8_t* Data() { return bytes_; }
  const uint8_t* Data() const { return bytes_; }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // Compares in constant time; false for buffers of different sizes.
  bool SameAs(const TSecretBytes& other) const;

 private:
  void Release();

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

}  // namespace salvor
