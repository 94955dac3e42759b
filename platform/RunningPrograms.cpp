/*
 * Each lookup builds its path with Below, which puts SystemRoot() in front, so the same code reads
 * /proc and /run or a test's tree. ProgramRunning compares the first line of each numeric proc
 * entry's comm with the names, PidFileProcessAlive probes the pid that a file names with signal 0,
 * and BootedBySystemd checks for a directory; anything unreadable answers false.
 */
#include "platform/RunningPrograms.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <memory>

namespace salvor {

namespace {

std::string Below(const std::string& relative) {
  std::string root = SystemRoot();
  if (root.empty() || root.back() != '/') root += '/';
  return root + relative;
}

// The first line of a small file; "" when it cannot be read.
std::string FirstLine(const std::string& name) {
  std::ifstream in(name);
  std::string line;
  if (in) std::getline(in, line);
  return line;
}

bool AllDigits(const std::string& text) {
  // At most nine digits keeps stol within range and refuses "99999999999999"; this also skips
  // "self" and the other entries that are not processes.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string& SystemRoot() {
  static std::string root = "/";
  return root;
}

bool ProgramRunning(const std::vector<std::string>& names) {
  const std::string proc = Below("proc");
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(proc.c_str()), ::closedir);
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string pid = entry->d_name;
    if (!AllDigits(pid)) continue;
    const std::string comm = FirstLine(proc + "/" + pid + "/comm");
    for (const std::string& name : names) {
      if (comm == name) return true;
    }
  }
  return false;
}

bool PidFileProcessAlive(const std::string& pid_file) {
  std::string text = FirstLine(Below(pid_file));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  if (!AllDigits(text)) return false;
  const pid_t pid = static_cast<pid_t>(std::stol(text));
  // kill(0, 0) would probe the whole process group, and 1 is init, which no daemon's pid file
  // names.
  if (pid <= 1) return false;
  // EPERM: alive, but another user's (a process table hidden with hidepid shows none of them).
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool BootedBySystemd() {
  struct stat st {};
  return ::stat(Below("run/systemd/system").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace salvor
