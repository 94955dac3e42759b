// Links made inside a directory reached without following links: under a temporary name, then
// renamed over the final one, so that nothing is ever written through what was there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>

#include "platform/FileSystem.h"
#include "platform/SafeDirectory.h"

namespace salvor {

namespace {

// A name of the directory that nothing else uses: ".~salvor-link-PID-N".
std::string TemporaryLinkName() {
  static std::atomic<uint64_t> counter{0};
  return ".~salvor-link-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

bool TSafeDirectory::IsDirectoryEntry(const std::string& leaf) const {
  struct stat st;
  return ::fstatat(fd_.Get(), ToOsName(leaf).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode);
}

namespace {

// Makes the entry through make(temporary name) and renames it over leaf; a directory at leaf is
// never replaced.
void PlaceOver(int fd, const std::string& path, const std::string& leaf,
               const std::function<int(const char*)>& make) {
  const std::string os_leaf = ToOsName(leaf);
  std::string temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = TemporaryLinkName();
    if (make(temporary.c_str()) == 0) break;
    if (errno != EEXIST || attempt > 100) ThrowErrno(errno, JoinPath(path, leaf));
  }
  struct stat st;
  if (::fstatat(fd, os_leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
    ::unlinkat(fd, temporary.c_str(), 0);
    ThrowErrno(EISDIR, JoinPath(path, leaf));
  }
  if (::renameat(fd, temporary.c_str(), fd, os_leaf.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(fd, temporary.c_str(), 0);
    ThrowErrno(err, JoinPath(path, leaf));
  }
  // Two names of the same file: the rename did nothing and the temporary name is still there.
  ::unlinkat(fd, temporary.c_str(), 0);
}

}  // namespace

void TSafeDirectory::MakeSymbolicLink(const std::string& leaf, const std::string& target) const {
  if (target.find('\0') != std::string::npos) throw TFileError(kErrInvalidFilename, JoinPath(path_, leaf));
  PlaceOver(fd_.Get(), path_, leaf,
            [&](const char* temporary) { return ::symlinkat(target.c_str(), fd_.Get(), temporary); });
}

void TSafeDirectory::MakeHardLink(const TSafeDirectory& from, const std::string& from_leaf,
                                  const std::string& leaf) const {
  const std::string os_from = ToOsName(from_leaf);
  struct stat st;
  if (::fstatat(from.fd_.Get(), os_from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    ThrowErrno(errno, JoinPath(from.path_, from_leaf));
  }
  if (!S_ISREG(st.st_mode)) throw TFileError(kErrInvalidFilename, JoinPath(from.path_, from_leaf));
  PlaceOver(fd_.Get(), path_, leaf, [&](const char* temporary) {
    return ::linkat(from.fd_.Get(), os_from.c_str(), fd_.Get(), temporary, 0);
  });
}

void TSafeDirectory::SetEntryTime(const std::string& leaf, int64_t utc_time) const {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(utc_time);
  times[1].tv_nsec = 0;
  if (::utimensat(fd_.Get(), ToOsName(leaf).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    ThrowErrno(errno, JoinPath(path_, leaf));
  }
}

bool TSafeDirectory::ReadSymbolicLink(const std::string& leaf, std::string& target) const {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlinkat(fd_.Get(), ToOsName(leaf).c_str(), buffer.data(), buffer.size());
  if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return false;
  target.assign(buffer.data(), static_cast<size_t>(n));
  return true;
}

bool TSafeDirectory::FileIdentity(const std::string& leaf, uint64_t& device,
                                  uint64_t& inode) const {
  struct stat st;
  if (::fstatat(fd_.Get(), ToOsName(leaf).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode)) {
    return false;
  }
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

}  // namespace salvor
