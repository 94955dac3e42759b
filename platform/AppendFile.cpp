/*
 * Appends bytes to a file and creates chains of directories over POSIX calls, turning each failure
 * into a thrown error that names the path.
 */
#include "platform/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace salvor {

void AppendToFile(const std::string& name, const std::string& bytes) {
  const std::string os_name = ToOsName(name);
  const int fd = ::open(os_name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) ThrowErrno(errno, name);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write interrupted by a signal is retried. One that returns zero sets no errno, so it is
    // reported as ENOSPC.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ThrowErrno(err, name);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, name);
}

void CreateDirectories(const std::string& path) {
  if (path.empty() || DirectoryExists(path)) return;
  const std::string parent = DirectoryOf(path);
  // Parents are created first, recursively. The parent != path test stops the recursion when the
  // parent equals the path. EEXIST is accepted in case the directory appeared meanwhile.
  if (!parent.empty() && parent != path) CreateDirectories(parent);
  const std::string os_name = ToOsName(path);
  if (::mkdir(os_name.c_str(), 0700) != 0 && errno != EEXIST) ThrowErrno(errno, path);
}

}  // namespace salvor
