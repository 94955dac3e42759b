// Running other programs (systemctl, crontab, notify-send) as child processes, and the parts of
// the environment that they need. Names and arguments are given to the operating system as they
// are (UTF-8). Never throws for a program that is missing or fails: the result says so.
#pragma once

#include <string>
#include <vector>

namespace salvor {

struct TChildResult {
  bool Started = false;  // false: the program could not be run at all
  bool TimedOut = false;
  int ExitCode = -1;  // the exit status; -1 when the child did not exit normally
  std::string Out;    // standard output, at most 1 MB kept
  std::string Err;    // standard error, at most 64 KB kept
  bool Succeeded() const { return Started && !TimedOut && ExitCode == 0; }
};

// The value of an environment variable, "" when unset.
std::string EnvironmentValue(const char* name);

// The full name of an executable file called name in a directory of $PATH, "" when none.
std::string FindProgram(const std::string& name);

// The environment of a child: this process's, with the "NAME=value" entries of extra replacing
// those of the same name (and added when there is none).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra);

// A child's argument list (program, then args) and environment (ChildEnvironment(extra_env)) as
// the null-terminated arrays exec and posix_spawn take; they point into the object, which stays.
class TChildCommandLine {
 public:
  TChildCommandLine(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& extra_env);
  TChildCommandLine(const TChildCommandLine&) = delete;
  TChildCommandLine& operator=(const TChildCommandLine&) = delete;
  char* const* Argv() { return argv_.data(); }
  char* const* Envp() { return envp_.data(); }

 private:
  std::vector<std::string> argv_text_;
  std::vector<std::string> env_text_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Runs program (a full name, or a name looked up on $PATH) with args; standard input is
// /dev/null. extra_env adds or replaces "NAME=value" entries of the child's environment. A child
// still running after timeout_ms is killed.
TChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                        int timeout_ms, const std::vector<std::string>& extra_env = {});

// The address of the user's session bus: $DBUS_SESSION_BUS_ADDRESS, else the socket "bus" in
// $XDG_RUNTIME_DIR (or /run/user/UID) when there is one, as when started by cron. "" without one.
std::string SessionBusAddress();

}  // namespace salvor
