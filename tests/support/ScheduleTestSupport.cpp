/*
 * Builds a sandbox for the scheduling tests. Fake systemctl, crontab and notify-send shell scripts
 * go in a bin directory that becomes the whole PATH. Each script appends its name and arguments to
 * calls.log. A fake system root is also made: /proc/1/comm says systemd or init, a cron process
 * entry is optional, and so is /run/systemd/system. SystemRoot points at it while the sandbox
 * lives. The XDG and D-Bus variables are redirected through TEnvScope objects that the destructor
 * deletes in reverse order, after restoring SystemRoot. The accessors read the logs and crontab
 * store back.
 */
#include "tests/support/ScheduleTestSupport.h"

#include "platform/RunningPrograms.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace salvor::test {

namespace {

// Scripts use only shell built-ins: PATH holds nothing but the fakes.
void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

}  // namespace

// A null value unsets the variable. The destructor puts back the old value, or unsets the variable
// if it had none.
TEnvScope::TEnvScope(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

TEnvScope::~TEnvScope() {
  if (had_) {
    ::setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

TScheduleSandbox::TScheduleSandbox(const TFakeTools& tools) : tools_(tools) {
  const std::string bin = dir_ / "bin", log = dir_ / "calls.log";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(dir_ / "runtime");
  // Each script defines basename_ to print its own name, so every call logs one line of the name
  // followed by its arguments joined by spaces.
  const std::string record = "printf '%s\\n' \"$(basename_) $*\" >> '" + log + "'\n";
  // show-environment succeeds only when systemd is asked for, enable fails only when fail_enable
  // is set, and every other command succeeds.
  if (tools.systemd || tools.fail_enable || !tools.crontab) {
    // Without a user manager, systemctl is still there (as on this machine) but does not answer.
    WriteScript(bin + "/systemctl", "basename_() { printf systemctl; }\n" + record +
                                        "case \"$2\" in\n"
                                        "  show-environment) exit " +
                                        (tools.systemd ? "0" : "1") +
                                        ";;\n"
                                        "  enable) exit " +
                                        (tools.fail_enable ? "1" : "0") +
                                        ";;\n"
                                        "esac\nexit 0\n");
  }
  if (tools.crontab) {
    const std::string store = dir_ / "crontab.txt";
    // crontab -l prints the store line by line, a last line without a newline included, or fails
    // when there is no store. Any other call empties the store and copies into it the file named
    // by its first argument.
    WriteScript(
        bin + "/crontab",
        "basename_() { printf crontab; }\n" + record +
            "if [ \"$1\" = -l ]; then\n"
            "  if [ -f '" +
            store +
            "' ]; then\n"
            "    while IFS= read -r l || [ -n \"$l\" ]; do printf '%s\\n' \"$l\"; done < '" +
            store +
            "'\n    exit 0\n  fi\n"
            "  echo 'no crontab for tester' >&2; exit 1\nfi\n"
            ": > '" +
            store +
            "'\n"
            "while IFS= read -r l || [ -n \"$l\" ]; do printf '%s\\n' \"$l\" >> '" +
            store + "'; done < \"$1\"\n");
  }
  if (tools.notify) {
    // Each argument goes on its own line of notify.log.
    WriteScript(bin + "/notify-send", "basename_() { printf notify-send; }\n" + record +
                                          "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                          (dir_ / "notify.log") + "'; done\n");
  }
  const std::string system = dir_ / "system";
  std::filesystem::create_directories(system + "/proc/1");
  WriteFile(system + "/proc/1/comm", tools.systemd_boot ? "systemd\n" : "init\n");
  // A second process entry, named cron, so code that scans /proc under the root finds cron
  // running.
  if (tools.cron_running) WriteFile(system + "/proc/612/comm", "cron\n");
  if (tools.systemd_boot) std::filesystem::create_directories(system + "/run/systemd/system");
  old_root_ = SystemRoot();
  SystemRoot() = system;
  const std::string config = dir_ / "config", state = dir_ / "state", runtime = dir_ / "runtime";
  // The scopes are owned here as raw pointers. With a session bus, DBUS_SESSION_BUS_ADDRESS names
  // a socket path that does not exist. Without one, the variable is unset.
  scopes_ = {new TEnvScope("PATH", bin.c_str()), new TEnvScope("XDG_CONFIG_HOME", config.c_str()),
             new TEnvScope("XDG_STATE_HOME", state.c_str()),
             new TEnvScope("XDG_RUNTIME_DIR", runtime.c_str()),
             new TEnvScope("DBUS_SESSION_BUS_ADDRESS",
                           tools.session_bus ? "unix:path=/nonexistent/bus" : nullptr)};
}

TScheduleSandbox::~TScheduleSandbox() {
  SystemRoot() = old_root_;
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) delete *it;
}

std::vector<std::string> TScheduleSandbox::Calls() const {
  std::vector<std::string> calls;
  // Empty until some fake tool has been called.
  if (!Exists(dir_ / "calls.log")) return calls;
  std::istringstream in(ReadFile(dir_ / "calls.log"));
  std::string line;
  while (std::getline(in, line)) calls.push_back(line);
  return calls;
}

std::string TScheduleSandbox::Notifications() const {
  return Exists(dir_ / "notify.log") ? ReadFile(dir_ / "notify.log") : "";
}

std::string TScheduleSandbox::Crontab() const {
  return Exists(dir_ / "crontab.txt") ? ReadFile(dir_ / "crontab.txt") : "";
}

void TScheduleSandbox::SetCrontab(const std::string& text) const {
  WriteFile(dir_ / "crontab.txt", text);
}

std::vector<std::string> TScheduleSandbox::Environment() const {
  std::vector<std::string> env;
  for (const char* name : {"PATH", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                           "DBUS_SESSION_BUS_ADDRESS"}) {
    const char* value = std::getenv(name);
    // An unset variable comes out as "NAME=", so a child gets all five names either way.
    env.push_back(std::string(name) + "=" + (value ? value : ""));
  }
  return env;
}

}  // namespace salvor::test
