// Streaming child processes over posix_spawn and poll. Every descriptor is made close-on-exec
// (so that a child started by another thread inherits none of them), the child's signal mask is
// emptied and SIGPIPE reset for it, and writes to its standard input run with SIGPIPE blocked
// on this thread, the signal they raise taken back before it is unblocked.
#include "platform/ChildStream.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/ChildProcess.h"
#include "platform/Errors.h"
#include "platform/OwnedDescriptor.h"

namespace salvor {

namespace {

constexpr size_t kBlock = 64 << 10;
constexpr size_t kMaxErr = 64 << 10;

using TClock = std::chrono::steady_clock;

// A started child: killed and reaped when its owner goes without having reaped it.
class TSpawnedChild {
 public:
  explicit TSpawnedChild(pid_t pid) : pid_(pid) {}
  ~TSpawnedChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait(0);
    }
  }
  TSpawnedChild(const TSpawnedChild&) = delete;
  TSpawnedChild& operator=(const TSpawnedChild&) = delete;

  void Kill() const {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }
  // Reaps the child; with WNOHANG in flags, false while it still runs.
  bool Wait(int flags) {
    if (pid_ <= 0) return true;
    for (;;) {
      const pid_t r = ::waitpid(pid_, &status_, flags);
      if (r == pid_) break;
      if (r == 0) return false;
      if (errno != EINTR) {
        status_ = 0;
        break;
      }
    }
    pid_ = -1;
    reaped_ = true;
    return true;
  }
  bool Reaped() const { return reaped_; }
  int Status() const { return status_; }

 private:
  pid_t pid_;
  int status_ = 0;
  bool reaped_ = false;
};

// SIGPIPE blocked on this thread for its lifetime; a SIGPIPE raised meanwhile by writing to a
// closed pipe is taken back before the mask is restored.
class TSigpipeBlock {
 public:
  TSigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    blocked_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
  }
  ~TSigpipeBlock() {
    if (!blocked_) return;
    if (!was_pending_) {
      const timespec zero = {0, 0};
      while (::sigtimedwait(&pipe_, nullptr, &zero) == SIGPIPE) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  TSigpipeBlock(const TSigpipeBlock&) = delete;
  TSigpipeBlock& operator=(const TSigpipeBlock&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool was_pending_ = false;
  bool blocked_ = false;
};

// The spawn's file actions and attributes, destroyed on every path.
struct TSpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  TSpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

bool MakePipe(TOwnedDescriptor& read_end, TOwnedDescriptor& write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.Reset(fds[0]);
  write_end.Reset(fds[1]);
  return true;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Keeps the last kMaxErr bytes of what is appended.
void AppendTail(std::string& text, const char* data, size_t size) {
  text.append(data, size);
  if (text.size() > 2 * kMaxErr) text.erase(0, text.size() - kMaxErr);
}

// Reads up to size bytes of fd (a descriptor the caller gave), retrying on EINTR.
size_t ReadInput(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) ThrowErrno(errno, "");
  }
}

}  // namespace

TStreamResult RunProgramStreaming(const std::string& program, const std::vector<std::string>& args,
                                  const TStreamSink& out, const TStreamInput& in,
                                  int idle_timeout_ms, const std::vector<std::string>& extra_env) {
  TStreamResult result;
  const std::string path = FindProgram(program);
  if (path.empty()) {
    result.StartError = ENOENT;
    return result;
  }

  TChildCommandLine command(program, args, extra_env);

  const bool feeds_input = in.Fd >= 0 || static_cast<bool>(in.Source);
  TOwnedDescriptor out_read, out_write, err_read, err_write, in_read, in_write;
  if (!MakePipe(out_read, out_write) || !MakePipe(err_read, err_write) ||
      (feeds_input && !MakePipe(in_read, in_write))) {
    result.StartError = errno;
    return result;
  }

  TSpawnSetup setup;
  if (feeds_input) {
    posix_spawn_file_actions_adddup2(&setup.actions, in_read.Get(), STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&setup.actions, out_write.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, err_write.Get(), STDERR_FILENO);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, command.Argv(),
                    command.Envp());
  if (spawned != 0) {
    result.StartError = spawned;
    return result;
  }
  TSpawnedChild child(pid);
  result.Started = true;
  out_write.Reset();
  err_write.Reset();
  in_read.Reset();
  SetNonBlocking(out_read.Get());
  SetNonBlocking(err_read.Get());
  TSigpipeBlock sigpipe_block;
  if (in_write.IsOpen()) SetNonBlocking(in_write.Get());

  std::vector<char> block(kBlock);
  std::vector<char> pending(feeds_input ? kBlock : 0);
  size_t pending_at = 0, pending_end = 0;
  bool input_done = !feeds_input;
  const auto idle = std::chrono::milliseconds(idle_timeout_ms > 0 ? idle_timeout_ms : 1);
  auto last_activity = TClock::now();

  while (out_read.IsOpen() || err_read.IsOpen()) {
    // Take the next bytes of input when the previous ones went.
    if (in_write.IsOpen() && pending_at == pending_end) {
      if (input_done) {
        in_write.Reset();
      } else {
        const size_t n = in.Fd >= 0 ? ReadInput(in.Fd, pending.data(), pending.size())
                                    : in.Source(pending.data(), pending.size());
        pending_at = 0;
        pending_end = std::min(n, pending.size());
        if (pending_end == 0) {
          input_done = true;
          in_write.Reset();
        }
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(last_activity + idle - TClock::now())
            .count();
    if (left <= 0) {
      result.TimedOut = true;
      child.Kill();
      break;
    }
    pollfd fds[3] = {
        {out_read.Get(), POLLIN, 0}, {err_read.Get(), POLLIN, 0}, {in_write.Get(), POLLOUT, 0}};
    const int ready = ::poll(fds, 3, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) {
      child.Kill();
      break;
    }
    if (ready <= 0) continue;
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(out_read.Get(), block.data(), block.size());
      if (n > 0) {
        last_activity = TClock::now();
        result.OutBytes += static_cast<uint64_t>(n);
        if (out) out(block.data(), static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        out_read.Reset();
      }
    }
    if (fds[1].revents != 0) {
      const ssize_t n = ::read(err_read.Get(), block.data(), block.size());
      if (n > 0) {
        last_activity = TClock::now();
        AppendTail(result.Err, block.data(), static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        err_read.Reset();
      }
    }
    if (in_write.IsOpen() && fds[2].revents != 0) {
      const ssize_t n =
          ::write(in_write.Get(), pending.data() + pending_at, pending_end - pending_at);
      if (n > 0) {
        last_activity = TClock::now();
        pending_at += static_cast<size_t>(n);
      } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
        // The child stopped reading (EPIPE): it is given nothing more.
        input_done = true;
        pending_at = pending_end = 0;
        in_write.Reset();
      }
    }
  }
  in_write.Reset();

  // The child closed its outputs: give it the rest of the inactivity time to exit.
  while (!child.Wait(WNOHANG)) {
    if (TClock::now() - last_activity > idle) {
      result.TimedOut = true;
      child.Kill();
      child.Wait(0);
      break;
    }
    ::usleep(2000);
  }
  const int status = child.Status();
  if (!result.TimedOut && WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
  if (result.Err.size() > kMaxErr) result.Err.erase(0, result.Err.size() - kMaxErr);
  return result;
}

std::string LastNonEmptyLine(const std::string& text) {
  size_t end = text.size();
  while (end > 0) {
    const size_t start = text.rfind('\n', end - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    std::string line = text.substr(from, end - from);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (line.find_first_not_of(" \t") != std::string::npos) return line;
    if (start == std::string::npos) break;
    end = start;
  }
  return "";
}

}  // namespace salvor
