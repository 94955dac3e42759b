// Child processes over fork and execve: the program is looked up and every argument prepared
// before the fork, so that the child only calls async-signal-safe functions.
#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace salvor {

namespace {

// Caps on what is kept: 1 MiB of standard output and 64 KiB of standard error. Bytes past a cap
// are still read and dropped, so the child never blocks on a full pipe.
constexpr size_t kMaxOut = 1 << 20;
constexpr size_t kMaxErr = 64 << 10;

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // Only a regular file this process may execute counts, so a directory with the program's name is
  // skipped.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void SetCloseOnExec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

// Reads what is ready on fd into text (up to limit bytes kept); false at the end of the pipe.
bool Drain(int fd, std::string& text, size_t limit) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  // EINTR and EAGAIN keep the pipe open so the caller polls again. Any other error ends the stream
  // as end of file does.
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  // Once text holds limit bytes, room is zero and the chunk is discarded. For example, with limit
  // 10 and 8 bytes kept, a 4096-byte read adds only 2.
  const size_t room = text.size() < limit ? limit - text.size() : 0;
  text.append(buffer, std::min(room, static_cast<size_t>(n)));
  return true;
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  // Each inherited entry whose name (the part before '=') appears in extra is dropped, then all of
  // extra is appended, so extra wins and comes last. An entry without '=' is compared whole.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& x : extra) {
      if (x.substr(0, x.find('=')) == name) replaced = true;
    }
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  // A name containing a slash is checked as given, never searched on PATH.
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  const std::string path = EnvironmentValue("PATH");
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(':', start);
    std::string dir =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Empty PATH elements are skipped rather than taken as the current directory. For example,
    // "/usr/bin::/bin" tries /usr/bin/name, then /bin/name.
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

TChildCommandLine::TChildCommandLine(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::string>& extra_env)
    : argv_text_{program}, env_text_(ChildEnvironment(extra_env)) {
  argv_text_.insert(argv_text_.end(), args.begin(), args.end());
  for (std::string& a : argv_text_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  for (std::string& e : env_text_) envp_.push_back(e.data());
  envp_.push_back(nullptr);
}

TChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                        int timeout_ms, const std::vector<std::string>& extra_env) {
  TChildResult result;
  const std::string path = FindProgram(program);
  // A program not found returns before any pipe is made, with Started false.
  if (path.empty()) return result;

  TChildCommandLine command(program, args, extra_env);

  int out_pipe[2], err_pipe[2];
  if (::pipe(out_pipe) != 0) return result;
  if (::pipe(err_pipe) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return result;
  }
  // Close-on-exec keeps the pipe ends out of the executed program. The dup2 copies onto
  // descriptors 0 to 2 lose the flag, so the child still gets its three standard streams.
  for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) SetCloseOnExec(fd);
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

  const pid_t pid = ::fork();
  // In the child, exit status 127 reports that execve failed.
  if (pid == 0) {
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    ::execve(path.c_str(), command.Argv(), command.Envp());
    ::_exit(127);
  }
  // The parent closes its write ends before checking pid, so the pipes are released even when fork
  // failed. Otherwise, reads see end of file once the child closes its ends.
  if (null_fd >= 0) ::close(null_fd);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (pid < 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return result;
  }
  result.Started = true;

  // The timeout counts from here over the whole run, not per read. Each poll waits for the time
  // left, but at most one second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      result.TimedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // A stream already at its end gets descriptor -1, which poll ignores.
    pollfd fds[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    // POLLHUP and POLLERR also lead to a read, whose zero or error result closes that stream.
    if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      out_open = Drain(out_pipe[0], result.Out, kMaxOut);
    }
    if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      err_open = Drain(err_pipe[0], result.Err, kMaxErr);
    }
  }
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  // The child is always reaped, also after a kill, retrying waitpid while signals interrupt it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // ExitCode stays -1 after a timeout or when a signal ended the child.
  if (!result.TimedOut && WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}

std::string SessionBusAddress() {
  std::string address = EnvironmentValue("DBUS_SESSION_BUS_ADDRESS");
  if (!address.empty()) return address;
  std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR, the per-user directory under /run/user named by the real user id is
  // tried.
  if (runtime.empty()) runtime = "/run/user/" + std::to_string(::getuid());
  const std::string socket = runtime + "/bus";
  struct stat st;
  // An address is returned only when a socket actually exists at that path.
  if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
  return "";
}

}  // namespace salvor
