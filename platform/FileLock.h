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

  // Creates name exclusively and takes the lock on the descriptor that created it. A cleaner that
  // deleted the new name before the lock was taken (DeleteIfFree) is noticed, and false returned
  // with nothing kept: the caller tries another name. Throws TFileError (EEXIST included).
  bool CreateLocked(const std::string& name);
  // Deletes name when no run holds its lock, while holding the lock itself, so that a run that
  // has just created the name either keeps it or sees it gone. True when deleted; never throws.
  static bool DeleteIfFree(const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace salvor
