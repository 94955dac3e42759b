// Directories walked from a root by descriptor, one component at a time, never through a link.
#include "platform/SafeDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// Code of a name that cannot be used ("Invalid filename").
constexpr int32_t kErrBadName = kErrInvalidFilename;

// Opens name under dir as a directory only, retrying while a signal interrupts the call. extra
// adds flags such as O_NOFOLLOW. On failure it returns -1 with errno still set, and the caller
// reports it.
int OpenDirectoryAt(int dir, const char* name, int extra) {
  int fd;
  do {
    fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Tells whether name under dir is itself a symbolic link, without following it. A failed stat
// counts as not a link.
bool IsLinkAt(int dir, const char* name) {
  struct stat st;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

TLinkInPathError::TLinkInPathError(std::string link)
    : TSalvorError(
          Fill(Tr("SafeDirectory", "o caminho passa por uma ligação simbólica: %1"), link)),
      link_(std::move(link)) {}

TSafeDirectory::TSafeDirectory(const std::string& root, const std::string& rest, bool create)
    : path_(root) {
  // An empty root stands for "/". AT_FDCWD resolves a relative root against the working directory.
  // No O_NOFOLLOW is passed here, so a link at the root itself is followed.
  fd_.Reset(OpenDirectoryAt(AT_FDCWD, ToOsName(root.empty() ? "/" : root).c_str(), 0));
  if (!fd_.IsOpen()) ThrowErrno(errno, root);
  size_t start = 0;
  // The loop runs while start <= size so that the part after the last separator is still taken.
  // For example, rest "a/b" gives "a" (start 0, end 1), then "b" (start 2, end 3), and start 4
  // ends the loop. An empty rest gives one empty part, which is skipped.
  while (start <= rest.size()) {
    size_t end = rest.find(kPathSeparator, start);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(start, end - start);
    start = end + 1;
    // Empty parts from doubled or trailing separators, and ".", leave the current directory
    // unchanged.
    if (part.empty() || part == ".") continue;
    // path_ grows before the ".." check so that the error names the refused component.
    path_ = JoinPath(path_, part);
    if (part == "..") throw TFileError(kErrBadName, path_);
    const std::string os_part = ToOsName(part);
    // EEXIST is accepted. The existing entry still goes through the no-follow open below, so a
    // link standing where a directory was expected is refused.
    if (create && ::mkdirat(fd_.Get(), os_part.c_str(), 0777) != 0 && errno != EEXIST) {
      ThrowErrno(errno, path_);
    }
    const int next = OpenDirectoryAt(fd_.Get(), os_part.c_str(), O_NOFOLLOW);
    if (next < 0) {
      const int err = errno;
      // With O_NOFOLLOW a link normally fails with ELOOP. For other errors the entry is checked
      // directly, so any link, dangling or not, is still reported as TLinkInPathError.
      if (err == ELOOP || IsLinkAt(fd_.Get(), os_part.c_str())) throw TLinkInPathError(path_);
      ThrowErrno(err, path_);
    }
    // The child's handle replaces the parent's. Once the loop ends, fd_ refers to the deepest
    // directory reached.
    fd_.Reset(next);
  }
}

TSafeDirectory::~TSafeDirectory() = default;
TSafeDirectory::TSafeDirectory(TSafeDirectory&& other) noexcept = default;
TSafeDirectory& TSafeDirectory::operator=(TSafeDirectory&& other) noexcept = default;

void TSafeDirectory::CreateNewFile(const std::string& leaf, TByteFile& file) const {
  file.OpenNewAt(fd_.Get(), leaf, JoinPath(path_, leaf));
}

void TSafeDirectory::OpenFileForReading(const std::string& leaf, TByteFile& file) const {
  file.OpenReadAt(fd_.Get(), leaf, JoinPath(path_, leaf));
}

bool TSafeDirectory::HasEntry(const std::string& leaf) const {
  struct stat st;
  return ::fstatat(fd_.Get(), ToOsName(leaf).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void TSafeDirectory::Rename(const std::string& from, const std::string& to) const {
  if (::renameat(fd_.Get(), ToOsName(from).c_str(), fd_.Get(), ToOsName(to).c_str()) != 0) {
    ThrowErrno(errno, JoinPath(path_, to));
  }
}

// Converting the name may throw. The catch turns that into false so the noexcept promise holds.
// With flags 0, unlinkat does not remove a directory.
bool TSafeDirectory::Remove(const std::string& leaf) const noexcept {
  try {
    return ::unlinkat(fd_.Get(), ToOsName(leaf).c_str(), 0) == 0;
  } catch (...) {
    return false;
  }
}

// Only the modification time is set; UTIME_OMIT leaves the access time as it is.
void TSafeDirectory::SetOwnStamp(int32_t mode, int64_t utc_time) const {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(utc_time);
  times[1].tv_nsec = 0;
  if (::futimens(fd_.Get(), times) != 0) ThrowErrno(errno, path_);
  // Masking with 0777 drops setuid, setgid and sticky.
  if (::fchmod(fd_.Get(), static_cast<mode_t>(mode & 0777)) != 0) ThrowErrno(errno, path_);
}

// A missing entry, a link or a directory all give -1. Otherwise only the permission bits come
// back, for example st_mode 0100644 gives 0644.
int32_t TSafeDirectory::RegularFileMode(const std::string& leaf) const {
  struct stat st;
  if (::fstatat(fd_.Get(), ToOsName(leaf).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode)) {
    return -1;
  }
  return static_cast<int32_t>(st.st_mode & 0777);
}

}  // namespace salvor
