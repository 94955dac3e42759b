// Byte files over POSIX descriptors.
#include "platform/TByteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"

namespace salvor {

namespace {

// Code of an operation on a file that is not open.
constexpr int32_t kErrFileNotOpen = 103;

// Maps each mode to open(2) flags. CreateNew and CreatePrivate share flags and differ only in the
// permissions the caller passes. The final return covers values outside the enum.
int FlagsOf(TOpenMode mode) {
  switch (mode) {
    case TOpenMode::Read:
      return O_RDONLY;
    case TOpenMode::ReadWrite:
      return O_RDWR;
    case TOpenMode::Create:
      return O_RDWR | O_CREAT | O_TRUNC;
    case TOpenMode::CreateNew:
    case TOpenMode::CreatePrivate:
      return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

}  // namespace

TByteFile::~TByteFile() = default;
TByteFile::TByteFile(TByteFile&& other) noexcept = default;
TByteFile& TByteFile::operator=(TByteFile&& other) noexcept = default;

// fd_ is reset first, so a failed open leaves the object closed and not holding the previous file.
// name_ is set before any throw, so Name() reports the file that was tried.
void TByteFile::Open(const std::string& name, TOpenMode mode, TLinks links) {
  fd_.Reset();
  name_ = name;
  const std::string os_name = ToOsName(name);
  const bool fresh = mode == TOpenMode::CreateNew || mode == TOpenMode::CreatePrivate;
  const bool creates = fresh || mode == TOpenMode::Create;
  // A nonzero errno from the fault seam is thrown as if open had failed, before anything is
  // touched on disk.
  if (const int err = PlannedOpenError(name, creates)) ThrowErrno(err, name);
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are accepted below. A new
  // file (O_EXCL) is always a regular file of our own: nothing to check.
  const mode_t permissions = mode == TOpenMode::CreatePrivate ? 0600 : 0666;
  int fd;
  do {
    fd = ::open(os_name.c_str(),
                FlagsOf(mode) | O_CLOEXEC | (fresh ? 0 : O_NONBLOCK) |
                    (links == TLinks::Refuse ? O_NOFOLLOW : 0),
                permissions);
  } while (fd < 0 && errno == EINTR);
  // With TLinks::Refuse, a link at the last component fails with ELOOP under O_NOFOLLOW. That is
  // reported as access denied rather than through the general errno mapping.
  if (fd < 0 && links == TLinks::Refuse && errno == ELOOP) throw TFileError(kErrAccessDenied, name);
  if (fd < 0) ThrowErrno(errno, name);
  // An existing file is checked through the opened descriptor, not the name, so the check covers
  // what was really opened. A FIFO, device or directory is closed and refused. For a regular file,
  // O_NONBLOCK is then cleared so later reads and writes block normally.
  if (!fresh) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      // A directory or a device is not a file the program can use, as on Windows.
      throw TFileError(kErrAccessDenied, name);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  fd_.Reset(fd);
}

// O_TMPFILE makes a nameless file in dir. Where it is unsupported, the errors EOPNOTSUPP, EISDIR
// or EINVAL lead to the fallback: a random name is created exclusively and unlinked at once,
// leaving only the open descriptor.
void TByteFile::OpenAnonymous(const std::string& dir) {
  fd_.Reset();
  name_ = dir;
  if (const int err = PlannedOpenError(dir, true)) ThrowErrno(err, dir);
  const std::string os_dir = ToOsName(dir);
  int fd;
  do {
    fd = ::open(os_dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::random_device device;
    std::string base = os_dir;
    if (base.empty() || base.back() != '/') base += '/';
    for (int attempt = 0; attempt < 100; ++attempt) {
      char leaf[32];
      // The name uses eight hex digits of 32 random bits, for example ZDF00A1B2C3.TMP. A collision
      // (EEXIST) or an interruption tries a new name, up to 100 times.
      std::snprintf(leaf, sizeof leaf, "ZDF%08X.TMP", static_cast<unsigned>(device()));
      const std::string name = base + leaf;
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        ::unlink(name.c_str());
        break;
      }
      // Any other error stops the search. Its errno is the one thrown below.
      if (errno != EEXIST && errno != EINTR) break;
    }
  }
  // Here fd < 0 means either that O_TMPFILE failed some other way or that the fallback failed.
  // errno still holds the last failure.
  if (fd < 0) ThrowErrno(errno, dir);
  fd_.Reset(fd);
}

// O_CREAT | O_EXCL fails on any existing name, including a link, so nothing is ever opened through
// one.
void TByteFile::OpenNewAt(int dir_handle, const std::string& leaf, const std::string& name) {
  fd_.Reset();
  name_ = name;
  const std::string os_leaf = ToOsName(leaf);
  if (const int err = PlannedOpenError(name, true)) ThrowErrno(err, name);
  int fd;
  do {
    fd = ::openat(dir_handle, os_leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno, name);
  fd_.Reset(fd);
}

// ELOOP from O_NOFOLLOW is mapped to EACCES, so a link here reads as "File access denied".
void TByteFile::OpenReadAt(int dir_handle, const std::string& leaf, const std::string& name) {
  fd_.Reset();
  name_ = name;
  const std::string os_leaf = ToOsName(leaf);
  if (const int err = PlannedOpenError(name, false)) ThrowErrno(err, name);
  int fd;
  do {
    fd = ::openat(dir_handle, os_leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno == ELOOP ? EACCES : errno, name);
  fd_.Reset(fd);
}

void TByteFile::SetPermissions(int32_t mode) {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  if (::fchmod(fd_.Get(), static_cast<mode_t>(mode & 0777)) != 0) ThrowErrno(errno, name_);
}

// Only the modification time changes; UTIME_OMIT keeps the access time.
void TByteFile::SetModified(int64_t unix_seconds) {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(unix_seconds);
  times[1].tv_nsec = 0;
  if (::futimens(fd_.Get(), times) != 0) ThrowErrno(errno, name_);
}

// The descriptor is released before close, so the object counts as closed even when close reports
// an error. EINTR is ignored because the descriptor must not be closed a second time.
void TByteFile::Close() {
  if (!fd_.IsOpen()) return;
  const int fd = fd_.Release();
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, name_);
}

// Keeps reading until count bytes arrive or end of file, so a short system read does not end
// early. A count of zero or less returns 0.
int32_t TByteFile::Read(void* buffer, int32_t count) {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  char* out = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_.Get(), out + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, name_);
    }
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

// For example, on a three-byte file, asking for 4 gets 3 from Read and throws kErrReadBeyondEnd.
void TByteFile::ReadExact(void* buffer, int32_t count) {
  if (Read(buffer, count) < count) throw TFileError(kErrReadBeyondEnd, name_);
}

void TByteFile::Write(const void* buffer, int32_t count) {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  if (count <= 0) return;
  // The fault seam says how many of count bytes may be written. With a budget of 10, writing 6
  // bytes and then 6 more lets the second call write only 4.
  const int64_t allowed = TakeWriteBudget(count);
  const char* in = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < allowed) {
    const ssize_t n = ::write(fd_.Get(), in + done, static_cast<size_t>(allowed - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, name_);
    }
    // A write that returns 0 would loop forever, so it is treated as a full disk.
    if (n == 0) ThrowErrno(ENOSPC, name_);
    done += n;
  }
  // Whatever fitted stays written, and the shortfall is reported as a full disk.
  if (allowed < count) ThrowErrno(ENOSPC, name_);
}

void TByteFile::Seek(int64_t position) {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  if (::lseek(fd_.Get(), static_cast<off_t>(position), SEEK_SET) < 0) ThrowErrno(errno, name_);
}

int64_t TByteFile::Position() const {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  const off_t pos = ::lseek(fd_.Get(), 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno, name_);
  return pos;
}

int64_t TByteFile::Size() const {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  struct stat st;
  if (::fstat(fd_.Get(), &st) != 0) ThrowErrno(errno, name_);
  return st.st_size;
}

void TByteFile::Truncate(int64_t size) {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  int rc;
  do {
    rc = ::ftruncate(fd_.Get(), static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) ThrowErrno(errno, name_);
}

void TByteFile::Sync() {
  if (!fd_.IsOpen()) throw TFileError(kErrFileNotOpen, name_);
  // EINVAL means the descriptor cannot be synced, for example a special file, so it is treated as
  // nothing to do.
  if (::fsync(fd_.Get()) != 0 && errno != EINVAL) ThrowErrno(errno, name_);
}

}  // namespace salvor
