// File-system services over POSIX calls.
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"

namespace salvor {

namespace {

// Free space is reported at most up to the largest 32-bit signed value.
constexpr int64_t kMaxFreeSpace = 2147483647;

// The OS name of a path for a query that answers false rather than throw.
bool TryOsName(const std::string& name, std::string& os_name) {
  // An embedded NUL would cut the C string short and name a different file, so such a name is
  // rejected.
  if (name.find('\0') != std::string::npos) return false;
  os_name = ToUtf8(name);
  return true;
}

bool StatOf(const std::string& name, struct stat& st, bool follow) {
  std::string os_name;
  if (!TryOsName(name, os_name)) return false;
  // follow chooses stat, which reports the link's target, or lstat, which reports the link itself.
  return (follow ? ::stat(os_name.c_str(), &st) : ::lstat(os_name.c_str(), &st)) == 0;
}

// A directory named by an environment variable, or "" when unset or empty.
std::string EnvironmentPath(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty value is treated as unset.
  if (!value || !*value) return "";
  // The conversion can throw TFileError for text that is not valid UTF-8, which StateDirectory,
  // SystemTempDirectory and HomeDirectory catch.
  return FromUtf8(value);
}

// "/" stays "/", while "/media/fd//" becomes "/media/fd".
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  return path;
}

}  // namespace

std::string ToOsName(const std::string& name) {
  std::string os_name;
  // This is the throwing form of TryOsName, used by the operations that must report a bad name.
  if (!TryOsName(name, os_name)) throw TFileError(kErrInvalidFilename, name);
  return os_name;
}

std::string JoinPath(const std::string& a, const std::string& b) {
  // An empty first part gives b unchanged, with no leading separator.
  if (a.empty()) return b;
  // This avoids a doubled separator: "/tmp/" and "x" give "/tmp/x".
  if (a.back() == kPathSeparator) return a + b;
  return a + kPathSeparator + b;
}

std::string DirectoryOf(const std::string& path) {
  const size_t pos = path.rfind(kPathSeparator);
  // "a/b/c" gives "a/b", "/x" gives "", and a name with no separator gives "".
  return pos == std::string::npos ? "" : path.substr(0, pos);
}

std::string NameOf(const std::string& path) {
  const size_t pos = path.rfind(kPathSeparator);
  // "a/b/c" gives "c", and a path that ends in a separator gives "".
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

bool FileExists(const std::string& name) {
  struct stat st;
  // stat follows links, so a link to a regular file counts and a directory does not.
  return StatOf(name, st, true) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return StatOf(path, st, true) && S_ISDIR(st.st_mode);
}

bool DirectoryReadable(const std::string& path) {
  std::string os_name;
  if (!TryOsName(path, os_name)) return false;
  // Unlike DirectoryExists, this opens the directory, so a directory without read permission gives
  // false.
  DIR* dir = ::opendir(os_name.c_str());
  if (dir == nullptr) return false;
  ::closedir(dir);
  return true;
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat is used, so a dangling link counts as existing.
  return StatOf(path, st, false);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st;
  return StatOf(path, st, false) && S_ISLNK(st.st_mode);
}

void SyncDirectory(const std::string& path) {
  // The step comes before the open, so a planned exit falls before any sync.
  PlannedStep();
  int fd;
  do {
    fd = ::open(ToOsName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno, path);
  const int rc = ::fsync(fd);
  // errno is saved before close, which may change it.
  const int err = errno;
  ::close(fd);
  // EINVAL and EROFS, which a file system gives when it cannot sync a directory, are ignored; any
  // other failure is thrown.
  if (rc != 0 && err != EINVAL && err != EROFS) ThrowErrno(err, path);
}

bool FileWritable(const std::string& name) {
  std::string os_name;
  // A missing file gives false, because access checks only a name that exists.
  return TryOsName(name, os_name) && ::access(os_name.c_str(), W_OK) == 0;
}

void CreateDirectory(const std::string& path) {
  // The mode 0777 is reduced by the process's umask.
  if (::mkdir(ToOsName(path).c_str(), 0777) != 0) ThrowErrno(errno, path);
}

void SyncAndDropCache(const std::string& name) {
  std::string os_name;
  if (!TryOsName(name, os_name)) return;
  const int fd = ::open(os_name.c_str(), O_RDONLY | O_CLOEXEC);
  // Failures of open, fdatasync and posix_fadvise are not reported; a name that cannot be opened
  // simply returns.
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

bool DeleteFile(const std::string& name) {
  std::string os_name;
  // The planned failure is checked first and looks like a refused unlink: false, with no
  // exception.
  if (PlannedDeleteFailure()) return false;
  return TryOsName(name, os_name) && ::unlink(os_name.c_str()) == 0;
}

void RenameFile(const std::string& from, const std::string& to) {
  const std::string os_from = ToOsName(from);
  // A planned error is reported against the destination.
  if (const int planned = PlannedRenameError()) ThrowErrno(planned, to);
  if (::rename(os_from.c_str(), ToOsName(to).c_str()) != 0) {
    // errno is saved before PathExists, which could overwrite it.
    const int err = errno;
    // Name the side that failed: the source when it is gone, else the destination.
    ThrowErrno(err, err == ENOENT && !PathExists(from) ? from : to);
  }
}

namespace {

// The process's umask, read without changing it (umask() sets it, racing with other threads that
// create files); 022 where /proc does not say.
mode_t CurrentUmask() {
  // In glibc, the "e" in the mode opens the file with close-on-exec.
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 022;
    while (std::fgets(line, sizeof line, status)) {
      // The octal field is read, so "Umask:\t0022" gives 022; the space in the format also matches
      // the tab.
      if (std::sscanf(line, "Umask: %o", &value) == 1) break;
    }
    std::fclose(status);
    return static_cast<mode_t>(value & 0777);
  }
  return 022;
}

}  // namespace

void TakeOverMode(const std::string& temp, const std::string& target) {
  struct stat st;
  // An existing regular target keeps its permission bits. Otherwise, a link included since lstat
  // does not follow it, the new file gets 0666 & ~umask, for example 0644 under umask 022.
  const mode_t mode = ::lstat(ToOsName(target).c_str(), &st) == 0 && S_ISREG(st.st_mode)
                          ? st.st_mode & 0777
                          : 0666 & ~CurrentUmask();
  // The error names the target, the file the user asked for, not the temporary one.
  if (::chmod(ToOsName(temp).c_str(), mode) != 0) ThrowErrno(errno, target);
}

int64_t FileSizeOf(const std::string& name) {
  struct stat st;
  if (::stat(ToOsName(name).c_str(), &st) != 0) ThrowErrno(errno, name);
  return st.st_size;
}

void SetFileDosTime(const std::string& name, int32_t dos_time) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time as it is, so only the modification time changes.
  times[0].tv_nsec = UTIME_OMIT;
  // The packed time is local time and is converted to POSIX seconds before it is set.
  times[1].tv_sec = static_cast<time_t>(UnixFromDosTime(dos_time));
  times[1].tv_nsec = 0;
  // Flags 0 make utimensat follow a link and stamp its target.
  if (::utimensat(AT_FDCWD, ToOsName(name).c_str(), times, 0) != 0) ThrowErrno(errno, name);
}

void SetFileUtcTime(const std::string& name, int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, ToOsName(name).c_str(), times, 0) != 0) ThrowErrno(errno, name);
}

void SetFileMode(const std::string& name, int32_t mode) {
  if (::chmod(ToOsName(name).c_str(), static_cast<mode_t>(mode & 0777)) != 0) {
    ThrowErrno(errno, name);
  }
}

int32_t RegularFileMode(const std::string& name) {
  struct stat st;
  // -1 stands for a missing file, a link, or anything that is not a regular file.
  if (::lstat(ToOsName(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int32_t>(st.st_mode & 0777);
}

int32_t FileDosTime(const std::string& name) {
  struct stat st;
  if (::stat(ToOsName(name).c_str(), &st) != 0) ThrowErrno(errno, name);
  // The conversion to a packed local time loses an odd second, since packing rounds seconds down
  // to an even number.
  return DosTimeFromUnix(st.st_mtime);
}

int64_t FileUtcTime(const std::string& name) {
  struct stat st;
  if (::stat(ToOsName(name).c_str(), &st) != 0) ThrowErrno(errno, name);
  return static_cast<int64_t>(st.st_mtime);
}

bool DirectoryStamp(const std::string& path, int32_t& mode, int64_t& utc_time) {
  struct stat st;
  // Returns false for a missing path or one that is not a directory, and then leaves mode and
  // utc_time unchanged.
  if (::stat(ToOsName(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  mode = static_cast<int32_t>(st.st_mode & 0777);
  utc_time = static_cast<int64_t>(st.st_mtime);
  return true;
}

void SetCurrentDirectory(const std::string& path) {
  if (::chdir(ToOsName(path).c_str()) != 0) ThrowErrno(errno, path);
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  // A working directory longer than the buffer makes getcwd fail, and that failure is thrown.
  if (!::getcwd(buffer.data(), buffer.size())) ThrowErrno(errno, ".");
  return FromUtf8(buffer.data());
}

int64_t FreeSpace(const std::string& path) {
  if (FaultPlan().free_space_override >= 0) {
    // The test override is capped like a real value.
    return std::min<int64_t>(FaultPlan().free_space_override, kMaxFreeSpace);
  }
  struct statvfs sv;
  if (::statvfs(ToOsName(path).c_str(), &sv) != 0) ThrowErrno(errno, path);
  // f_bavail counts the blocks open to unprivileged users, and the product is taken in 64 bits.
  // The result is capped, so for example 10 GB free reads 2147483647.
  const unsigned long long free_bytes =
      static_cast<unsigned long long>(sv.f_bavail) * static_cast<unsigned long long>(sv.f_frsize);
  return static_cast<int64_t>(std::min<unsigned long long>(free_bytes, kMaxFreeSpace));
}

std::string MediumIdentity(const std::string& path) {
  const std::string os_name = ToOsName(path);
  struct statvfs sv;
  struct stat st;
  if (::statvfs(os_name.c_str(), &sv) != 0 || ::stat(os_name.c_str(), &st) != 0) {
    ThrowErrno(errno, path);
  }
  char text[64];
  // The identity is the file system id and the device number in hex, joined by ':'. Two paths that
  // give the same string share both numbers.
  std::snprintf(text, sizeof text, "%llx:%llx", static_cast<unsigned long long>(sv.f_fsid),
                static_cast<unsigned long long>(st.st_dev));
  return text;
}

std::string FileSystemOf(const std::string& path) {
  try {
    return MediumIdentity(path);
  } catch (const TFileError&) {
    // "" when the path cannot be queried.
    return "";
  }
}

std::string StateDirectory() {
  std::string state;
  try {
    state = EnvironmentPath("XDG_STATE_HOME");
  } catch (const TFileError&) {
  }
  // A relative value is ignored. With it unset and HOME=/home/u, the result is
  // /home/u/.local/state/salvor.
  if (state.empty() || state[0] != '/') state = JoinPath(HomeDirectory(), ".local/state");
  return JoinPath(state, "salvor");
}

std::string ExecutableFileName() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink writes no terminating NUL, so the string is built from the n bytes returned.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n < 0) ThrowErrno(errno, "/proc/self/exe");
  return FromUtf8(std::string(buffer.data(), static_cast<size_t>(n)));
}

std::string DriveADirectory() {
  const std::string drive = EnvironmentPath("SALVOR_DRIVE_A");
  // When SALVOR_DRIVE_A is unset or empty, drive A is /media/floppy.
  return drive.empty() ? "/media/floppy" : WithoutTrailingSeparators(drive);
}

std::string DefaultDestination() { return "/var/tmp"; }

std::string SystemTempDirectory() {
  std::string dir;
  try {
    dir = EnvironmentPath("TMPDIR");
  } catch (const TFileError&) {
    dir.clear();  // a $TMPDIR that is not valid UTF-8 is not used
  }
  if (dir.empty()) dir = "/tmp";
  // The result always ends with a separator, for example "/tmp/".
  if (dir.back() != kPathSeparator) dir += kPathSeparator;
  return dir;
}

std::string HomeDirectory() {
  try {
    const std::string home = EnvironmentPath("HOME");
    if (!home.empty()) return home;
  } catch (const TFileError&) {
  }
  // "/" is used when HOME is unset, empty, or not valid UTF-8.
  return "/";
}

std::string MapDrivePath(const std::string& path) {
  const bool drive_a = path.size() >= 2 && (path[0] == 'A' || path[0] == 'a') && path[1] == ':';
  if (!drive_a) return path;
  if (path.size() == 2) return DriveADirectory();
  // A drive-relative name such as "A:X.ZPV" is returned unchanged.
  if (path[2] != '\\' && path[2] != '/') return path;
  std::string rest = path.substr(3);
  // Backslashes become separators, so "A:\COPIAS\A.ZPV" gives "/media/floppy/COPIAS/A.ZPV" by
  // default.
  std::replace(rest.begin(), rest.end(), '\\', kPathSeparator);
  // "A:\" leaves nothing after the root, so it gives the drive's directory itself.
  return rest.empty() ? DriveADirectory() : JoinPath(DriveADirectory(), rest);
}

}  // namespace salvor
