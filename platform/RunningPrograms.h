// What runs on this machine, as the process table and the run-time directory tell it: a program
// by its name, the process a pid file names, and whether the machine was started by systemd.
// Everything is read below SystemRoot(), so that tests can stand a tree of their own for the
// machine's. Never throws.
#pragma once

#include <string>
#include <vector>

namespace salvor {

// Test seam: the directory that stands for "/" here ("/" itself in the program). Tests point it
// to a tree holding proc/PID/comm and run/... files, and put "/" back.
std::string& SystemRoot();

// True when a process whose name (proc/PID/comm) is one of names is running.
bool ProgramRunning(const std::vector<std::string>& names);

// True when the pid file (a path below the root, "run/crond.pid") names a process that is alive,
// also one that the process table does not show to this user.
bool PidFileProcessAlive(const std::string& pid_file);

// True when the machine was started by systemd (run/systemd/system is a directory).
bool BootedBySystemd();

}  // namespace salvor
