/*
 * Runs real rclone servers for tests as child processes on 127.0.0.1. The constructor makes a
 * random user and password, gives each remote a 0700 directory, and starts the sftp and webdav
 * servers. Each goes on a fresh free port, with up to five tries. Only then does it write the
 * configuration naming those ports and point RCLONE_CONFIG at it. Start spawns a server with the
 * credentials in its environment and output appended to one shared log. It then polls until the
 * port accepts, the child exits, or 15 seconds pass. Stop kills and reaps, and a Pid of -1 marks a
 * server not running, which Kill, Restart, Freeze and Thaw all check.
 */
#include "tests/support/RcloneServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/ChildStream.h"
#include "platform/OwnedDescriptor.h"

namespace salvor::test {

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Two lowercase hex digits per random byte, so 6 bytes give 12 characters. It throws when
// /dev/urandom cannot be opened or read in full.
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  FILE* f = std::fopen("/dev/urandom", "rb");
  if (f == nullptr || std::fread(raw.data(), 1, bytes, f) != bytes) {
    if (f != nullptr) std::fclose(f);
    throw std::runtime_error("cannot read /dev/urandom");
  }
  std::fclose(f);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, kLoopback, &address.sin_addr);
  return address;
}

// A port of 127.0.0.1 that nothing listens on now.
int FreePort() {
  // Binding to port 0 lets the system choose, and getsockname reads the choice back. The socket
  // closes on return, so another process may take the port first, which is why the constructor
  // retries.
  TOwnedDescriptor s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  if (!s.IsOpen() || ::bind(s.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(s.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  return ntohs(address.sin_port);
}

// A completed TCP connect is taken as the sign that a server is up.
bool Accepts(int port) {
  TOwnedDescriptor s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address = LoopbackAddress(port);
  return s.IsOpen() &&
         ::connect(s.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// `rclone obscure`, the password given on its standard input.
std::string Obscured(const std::string& password) {
  std::string out;
  bool given = false;
  TStreamInput input;
  // The whole password is handed over in one call, then 0 marks the end of input. A buffer smaller
  // than the password gets nothing at all.
  input.Source = [&](char* buffer, size_t size) -> size_t {
    if (given || size < password.size()) return 0;
    given = true;
    password.copy(buffer, password.size());
    return password.size();
  };
  const TStreamResult r = RunProgramStreaming(
      "rclone", {"obscure", "-"}, [&](const char* d, size_t n) { out.append(d, n); }, input, 20000);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // An empty result after trimming the trailing newlines counts as a failure too.
  if (!r.Succeeded() || out.empty()) throw std::runtime_error("rclone obscure failed: " + r.Err);
  return out;
}

void WritePrivateFile(const std::string& path, const std::string& text) {
  // O_EXCL makes this fail when the file already exists, so the 0600 mode is always the one set at
  // creation. A short write also throws.
  TOwnedDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.IsOpen() ||
      ::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace

const std::vector<TServedRemote>& TRcloneServers::All() {
  static const std::vector<TServedRemote> all = {TServedRemote::Sftp, TServedRemote::Webdav,
                                                 TServedRemote::Local};
  return all;
}

const char* TRcloneServers::RemoteName(TServedRemote remote) {
  switch (remote) {
    case TServedRemote::Sftp:
      return "sftp-test";
    case TServedRemote::Webdav:
      return "webdav-test";
    case TServedRemote::Local:
      return "local-test";
  }
  // Reached only for a value outside the enum.
  return "";
}

TRcloneServers::TRcloneServers() {
  if (FindProgram("rclone").empty()) {
    throw std::runtime_error("rclone is not installed (scripts/setup.sh installs it)");
  }
  // Gives a user of "u" plus 12 hex digits and a password of 32 hex digits.
  user_ = "u" + RandomHex(6);
  password_ = RandomHex(16);
  for (TServedRemote kind : All()) {
    // Port 0 and Pid -1 mean not started. The local remote gets a directory too, but never a
    // server.
    TServer server{kind, 0, -1, temp_ / RemoteName(kind)};
    if (::mkdir(server.Directory.c_str(), 0700) != 0) {
      throw std::runtime_error("cannot make " + server.Directory);
    }
    servers_.push_back(server);
  }
  // An empty authorized_keys file is passed to the sftp server by Start.
  WriteFile(temp_ / "state/authorized_keys", "");
  config_ = temp_ / "rclone.conf";
  const std::string obscured = Obscured(password_);
  // The previous value is kept so the destructor can restore it, or unset the variable if it was
  // not set.
  const char* previous = std::getenv("RCLONE_CONFIG");
  had_previous_config_ = previous != nullptr;
  if (previous != nullptr) previous_config_ = previous;
  try {
    // The servers first, each on a port that was free an instant earlier (another one when it
    // was taken meanwhile); then the configuration that names their ports.
    for (TServer& server : servers_) {
      if (server.Kind == TServedRemote::Local) continue;
      bool started = false;
      for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        // A new free port on each try, in case the last one was taken before the server bound it.
        server.Port = FreePort();
        started = Start(server);
      }
      if (!started) {
        throw std::runtime_error(std::string("rclone server did not come up: ") +
                                 RemoteName(server.Kind) + "\n" +
                                 ReadFile(temp_ / "state/server.log"));
      }
    }
    // The ports are known only now. The servers were given the config_ path, but the file itself
    // is written only here.
    const std::string port_sftp = std::to_string(ServerOf(TServedRemote::Sftp).Port);
    const std::string port_webdav = std::to_string(ServerOf(TServedRemote::Webdav).Port);
    WritePrivateFile(
        config_, "[sftp-test]\ntype = sftp\nhost = 127.0.0.1\nport = " + port_sftp +
                     "\nuser = " + user_ + "\npass = " + obscured +
                     "\nshell_type = unix\nmd5sum_command = md5sum\nsha1sum_command = sha1sum\n"
                     "\n[webdav-test]\ntype = webdav\nurl = http://127.0.0.1:" +
                     port_webdav + "/\nvendor = other\nuser = " + user_ + "\npass = " + obscured +
                     "\n\n[local-test]\ntype = local\n");
  } catch (...) {
    // A throwing constructor runs no destructor, so servers already started are stopped here
    // before rethrowing.
    for (TServer& server : servers_) Stop(server);
    throw;
  }
  ::setenv("RCLONE_CONFIG", config_.c_str(), 1);
}

TRcloneServers::~TRcloneServers() {
  for (TServer& server : servers_) Stop(server);
  if (had_previous_config_) {
    ::setenv("RCLONE_CONFIG", previous_config_.c_str(), 1);
  } else {
    ::unsetenv("RCLONE_CONFIG");
  }
}

TRcloneServers::TServer& TRcloneServers::ServerOf(TServedRemote remote) {
  for (TServer& server : servers_) {
    // Every kind in All() is in servers_, so the throw is reached only for a value outside the
    // enum.
    if (server.Kind == remote) return server;
  }
  throw std::logic_error("no such served remote");
}

bool TRcloneServers::Start(TServer& server) {
  // Any kind but Sftp is served as webdav. Local never reaches here, because the constructor and
  // Restart both skip it.
  const std::string kind = server.Kind == TServedRemote::Sftp ? "sftp" : "webdav";
  std::vector<std::string> args = {"rclone", "serve", kind, server.Directory, "--addr",
                                   std::string(kLoopback) + ":" + std::to_string(server.Port),
                                   "--config", config_, "--cache-dir", temp_ / "state/cache",
                                   // Files planted beside the server are seen at once.
                                   "--dir-cache-time", "0s"};
  if (server.Kind == TServedRemote::Sftp) {
    args.insert(args.end(), {"--authorized-keys", temp_ / "state/authorized_keys"});
  }
  // The credentials reach the server through its environment, never its command line.
  std::vector<std::string> env =
      ChildEnvironment({"RCLONE_USER=" + user_, "RCLONE_PASS=" + password_});
  // argv and envp point into args and env, which must outlive the posix_spawn call.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string log = temp_ / "state/server.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Stdin is /dev/null, and stdout and stderr both append to the one log that the constructor
  // shows when a server fails.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const std::string program = FindProgram("rclone");
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  server.Pid = pid;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // The child has exited, for example when its port was taken, and is now reaped. Clearing Pid
    // and returning false lets the caller try another port.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      server.Pid = -1;
      return false;
    }
    if (Accepts(server.Port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The server never accepted within 15 seconds, so it is killed and reaped.
  Stop(server);
  return false;
}

void TRcloneServers::Stop(TServer& server) {
  // A Pid of -1 means nothing runs, so stopping twice does nothing the second time.
  if (server.Pid <= 0) return;
  ::kill(server.Pid, SIGKILL);
  int status = 0;
  // waitpid is retried when a signal interrupts it, so the child is always reaped.
  while (::waitpid(server.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  server.Pid = -1;
}

std::string TRcloneServers::Destination(TServedRemote remote, const std::string& folder) const {
  const std::string name = RemoteName(remote);
  // The local remote is given the absolute served directory. The other remotes take folder
  // relative to the served root.
  if (remote == TServedRemote::Local) return "rclone:" + name + ":" + ServedPath(remote, folder);
  return "rclone:" + name + ":" + folder;
}

std::string TRcloneServers::ServedPath(TServedRemote remote, const std::string& folder) const {
  const std::string root = temp_ / RemoteName(remote);
  return folder.empty() ? root : root + "/" + folder;
}

void TRcloneServers::Kill(TServedRemote remote) { Stop(ServerOf(remote)); }

void TRcloneServers::Restart(TServedRemote remote) {
  TServer& server = ServerOf(remote);
  // Nothing happens while the server still runs, or for the local remote. Start reuses the port
  // kept in server.Port.
  if (server.Pid > 0 || server.Kind == TServedRemote::Local) return;
  if (!Start(server)) throw std::runtime_error("rclone server did not come up again");
}

void TRcloneServers::Freeze(TServedRemote remote) {
  const TServer& server = ServerOf(remote);
  // The stopped process keeps its listening socket, so connections complete but get no answer.
  if (server.Pid > 0) ::kill(server.Pid, SIGSTOP);
}

void TRcloneServers::Thaw(TServedRemote remote) {
  const TServer& server = ServerOf(remote);
  if (server.Pid > 0) ::kill(server.Pid, SIGCONT);
}

}  // namespace salvor::test
