// An open file descriptor that one object owns: closed when its owner goes, moved but never
// copied. The files and directories of the platform layer hold their descriptors in it.
#pragma once

#include <unistd.h>

#include <utility>

namespace salvor {

class TOwnedDescriptor {
 public:
  TOwnedDescriptor() = default;
  explicit TOwnedDescriptor(int fd) : fd_(fd) {}
  ~TOwnedDescriptor() { Reset(); }
  TOwnedDescriptor(const TOwnedDescriptor&) = delete;
  TOwnedDescriptor& operator=(const TOwnedDescriptor&) = delete;
  TOwnedDescriptor(TOwnedDescriptor&& other) noexcept : fd_(other.Release()) {}
  TOwnedDescriptor& operator=(TOwnedDescriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes the descriptor held (its error ignored) and takes fd (-1 for none).
  void Reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Gives the descriptor up without closing it; -1 when none was held.
  int Release() noexcept { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

}  // namespace salvor
