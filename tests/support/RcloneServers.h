// Real rclone servers for the tests of remote destinations, on 127.0.0.1 only: `rclone serve
// sftp` and `rclone serve webdav`, each on a free port with a generated user and password,
// serving a temporary directory; and a remote of type local. A temporary rclone configuration
// (mode 0600, passwords obscured by `rclone obscure`) names them "sftp-test", "webdav-test" and
// "local-test", and RCLONE_CONFIG points at it while the object lives. Passwords never appear on
// a command line. The servers are killed and reaped, and every file removed, when the object
// goes. One object per test; not for use from several threads.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace salvor::test {

enum class TServedRemote { Sftp, Webdav, Local };

class TRcloneServers {
 public:
  // Writes the configuration and starts both servers, waiting (at most some seconds) until each
  // accepts connections. Throws std::runtime_error when rclone is missing or a server does not
  // come up.
  TRcloneServers();
  ~TRcloneServers();
  TRcloneServers(const TRcloneServers&) = delete;
  TRcloneServers& operator=(const TRcloneServers&) = delete;

  static const std::vector<TServedRemote>& All();
  // "sftp-test", "webdav-test", "local-test".
  static const char* RemoteName(TServedRemote remote);

  const std::string& ConfigFile() const { return config_; }
  // "RCLONE_CONFIG=..." for a child (salvor-cli) that must find these remotes.
  std::string ConfigEnvironment() const { return "RCLONE_CONFIG=" + config_; }
  // The destination "rclone:NAME:path" of folder (a relative path, "" for the served root).
  std::string Destination(TServedRemote remote, const std::string& folder) const;
  // The directory on this machine that holds the objects of that folder, for planting or
  // inspecting them beside the remote (it is not made).
  std::string ServedPath(TServedRemote remote, const std::string& folder) const;

  // Kills a server (SIGKILL) and reaps it: connections to its port are refused until Restart.
  void Kill(TServedRemote remote);
  // Starts a killed server again on the same port, with the same user and password.
  void Restart(TServedRemote remote);
  // Stops a server (SIGSTOP): connections are accepted by the system but nothing answers.
  void Freeze(TServedRemote remote);
  void Thaw(TServedRemote remote);

 private:
  struct TServer {
    TServedRemote Kind;
    int Port = 0;
    pid_t Pid = -1;
    std::string Directory;
  };
  TServer& ServerOf(TServedRemote remote);
  // Starts server on its port (a new free one when port is 0); false when it did not come up.
  bool Start(TServer& server);
  void Stop(TServer& server);

  TTempDir temp_;
  std::string config_;
  std::string user_;
  std::string password_;
  std::string previous_config_;
  bool had_previous_config_ = false;
  std::vector<TServer> servers_;
};

}  // namespace salvor::test
