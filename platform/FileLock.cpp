// Advisory file locks (flock), released by the system when the process ends.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"

namespace salvor {

TFileLock::TFileLock(const std::string& name) {
  const int fd = ::open(ToOsName(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, name);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int err = errno;
      ::close(fd);
      ThrowErrno(err, name);
    }
  }
  fd_ = fd;
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

TFileLock::TFileLock(TFileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

namespace {

// Opens `name` only to look at its lock, never waiting (a FIFO put in the file's place does not
// block the open) and never following a link; -1 when it cannot. os_name receives its OS name.
int OpenToLook(const std::string& name, std::string& os_name) {
  try {
    os_name = ToOsName(name);
  } catch (const TFileError&) {
    return -1;
  }
  return ::open(os_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
}

}  // namespace

bool TFileLock::Held(const std::string& name) {
  std::string os_name;
  const int fd = OpenToLook(name, os_name);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

bool TFileLock::CreateLocked(const std::string& name) {
  const std::string os_name = ToOsName(name);
  if (const int err = PlannedOpenError(name, true)) ThrowErrno(err, name);
  int fd;
  do {
    fd = ::open(os_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno, name);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int err = errno;
      ::close(fd);
      ::unlink(os_name.c_str());
      ThrowErrno(err, name);
    }
  }
  // The name is ours only when it still leads to the file this descriptor created.
  struct stat mine, named;
  if (::fstat(fd, &mine) != 0 || ::lstat(os_name.c_str(), &named) != 0 ||
      mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
    ::close(fd);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

bool TFileLock::DeleteIfFree(const std::string& name) {
  std::string os_name;
  const int fd = OpenToLook(name, os_name);
  if (fd < 0) return false;
  bool deleted = false;
  struct stat opened, named;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
      ::lstat(os_name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino) {
    deleted = ::unlink(os_name.c_str()) == 0;
  }
  ::close(fd);
  return deleted;
}

}  // namespace salvor
