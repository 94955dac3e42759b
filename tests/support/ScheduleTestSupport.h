// Test support for schedules: a temporary home for the user's configuration and state, and fake
// systemctl, crontab and notify-send programs on a PATH of their own, each recording its calls.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace salvor::test {

// Sets an environment variable for the life of the object (unset when value is null), then puts
// the old value back.
class TEnvScope {
 public:
  TEnvScope(const char* name, const char* value);
  ~TEnvScope();
  TEnvScope(const TEnvScope&) = delete;
  TEnvScope& operator=(const TEnvScope&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

struct TFakeTools {
  bool systemd = false;      // `systemctl --user show-environment` answers
  bool crontab = false;      // a crontab program is on PATH
  bool notify = false;       // a notify-send program is on PATH
  bool session_bus = true;   // DBUS_SESSION_BUS_ADDRESS set
  bool fail_enable = false;  // `systemctl --user enable` fails
  bool cron_running = true;  // a cron daemon is in the process table
  bool systemd_boot = true;  // the machine was started by systemd
};

// A temporary $HOME-like place: $XDG_CONFIG_HOME, $XDG_STATE_HOME, $XDG_RUNTIME_DIR and a
// PATH that holds only the fake programs chosen; and a made-up system root (SystemRoot()) whose
// process table holds a cron daemon or not, so that nothing depends on this machine's services.
class TScheduleSandbox {
 public:
  explicit TScheduleSandbox(const TFakeTools& tools);
  ~TScheduleSandbox();

  const std::string& Root() const { return dir_.Path(); }
  std::string UnitDir() const { return dir_ / "config/systemd/user"; }
  std::string StateDir() const { return dir_ / "state"; }
  // Each call of a fake, one line: the program's name and its arguments joined by blanks.
  std::vector<std::string> Calls() const;
  // The arguments of each notify-send call, one per line.
  std::string Notifications() const;
  // The crontab as the fake holds it; "" when none was written.
  std::string Crontab() const;
  void SetCrontab(const std::string& text) const;
  // The environment for a salvor-cli run in this sandbox ("NAME=value" entries).
  std::vector<std::string> Environment() const;

 private:
  TTempDir dir_;
  TFakeTools tools_;
  std::vector<TEnvScope*> scopes_;
  std::string old_root_;
};

}  // namespace salvor::test
