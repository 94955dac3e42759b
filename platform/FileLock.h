// An advisory lock that marks a file as in use by a run of this program, so that another run
// that cleans up leftovers of killed runs can tell a live run's temporary file from a dead one's.
// The system drops the lock when the process ends, however it ends.
#pragma once

#include <string>

namespace salvor {

class TFileLock {
 public:
  TFileLock() = default;
  // Opens name (which must exist) and takes an exclusive lock on it; throws TFileError.
  explicit TFileLock(const std::string& name);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  TFileLock(TFileLock&& other) noexcept;
  TFileLock& operator=(TFileLock&& other) noexcept;

  // True when some open file holds a lock on name (this process's included); false when it is
  // free or cannot be opened.
  static bool Held(const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace salvor
