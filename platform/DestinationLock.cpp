// The run lock of a label in a destination, kept in the user's state folder.
#include "platform/DestinationLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

constexpr const char* kLockHead = "SALVOR LOCK 1";
constexpr int kAttempts = 100;  // takeovers of a dead run's file raced by other runs

std::string LockDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string root = state != nullptr && state[0] == '/'
                               ? std::string(state)
                               : JoinPath(HomeDirectory(), ".local/state");
  return JoinPath(JoinPath(root, "salvor"), "locks");
}

// The destination as one text for every way of naming it: absolute, its longest existing part
// through realpath (links and "..") and the rest as given, without a trailing separator.
std::string CanonicalDestination(const std::string& destination) {
  std::string path = destination;
  if (path.empty() || path[0] != '/') path = JoinPath(CurrentDirectory(), path);
  std::string rest;
  std::string head = path;
  while (!head.empty() && head != "/") {
    char real[PATH_MAX];
    if (::realpath(head.c_str(), real) != nullptr) {
      head = real;
      break;
    }
    const size_t slash = head.find_last_of('/');
    if (slash == std::string::npos) break;
    const std::string last = head.substr(slash + 1);
    if (!last.empty()) rest = rest.empty() ? last : last + "/" + rest;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
  std::string whole = rest.empty() ? head : JoinPath(head, rest);
  while (whole.size() > 1 && whole.back() == '/') whole.pop_back();
  return whole;
}

// FNV-1a, 64 bits, as sixteen hexadecimal digits.
std::string HashText(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llX", static_cast<unsigned long long>(hash));
  return out;
}

std::string LocalTimeText(std::time_t now) {
  std::tm t{};
  ::localtime_r(&now, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

// A line's value ("key\tvalue"), tabs and line ends of the value left out by the writer.
std::string Field(const std::string& text, const std::string& key) {
  const std::string head = key + "\t";
  size_t at = text.rfind("\n" + head);
  if (at == std::string::npos) return std::string();
  at += head.size() + 1;
  const size_t end = text.find('\n', at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  }
  return text;
}

// What a lock file says of its run, read from an open descriptor (at most 8 KB).
std::string HolderText(int fd, const std::string& own_definition) {
  std::string text;
  char buffer[8192];
  ssize_t got;
  while (text.size() < sizeof buffer &&
         (got = ::pread(fd, buffer, sizeof buffer - text.size(), static_cast<off_t>(text.size()))) >
             0) {
    text.append(buffer, static_cast<size_t>(got));
  }
  const std::string pid = Field(text, "pid"), definition = Field(text, "definition"),
                    started = Field(text, "started");
  const std::string who =
      Fill(Tr("DestinationLock", "processo %1, %2, desde %3"), pid.empty() ? "?" : pid,
           definition.empty() ? "?" : definition, started.empty() ? "?" : started);
  if (!definition.empty() && definition != own_definition) {
    return Fill(Tr("DestinationLock",
                   "Outra definição com a mesma etiqueta e o mesmo destino está a ser "
                   "executada (%1)."),
                who);
  }
  return Fill(Tr("DestinationLock", "Esta definição já está a ser executada (%1)."), who);
}

bool SameFile(int fd, const std::string& name) {
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

std::string DestinationLockName(const std::string& destination, const std::string& label) {
  return JoinPath(LockDirectory(),
                  HashText(CanonicalDestination(destination) + '\0' + label) + ".lock");
}

TDestinationLock::TDestinationLock(const std::string& destination, const std::string& label,
                                   const std::string& definition_file)
    : name_(DestinationLockName(destination, label)) {
  MakePath(LockDirectory());
  const std::string os_name = ToOsName(name_);
  // The lock is written whole under a name of this process and locked, then linked to its name:
  // a run that finds the name finds it complete.
  const std::string temp = os_name + "." + std::to_string(::getpid()) + ".tmp";
  ::unlink(temp.c_str());  // one that a killed process of the same number left
  int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) ThrowErrno(errno, name_);
  const std::string text = std::string(kLockHead) + "\npid\t" + std::to_string(::getpid()) +
                           "\ndefinition\t" + OneLine(definition_file) + "\nstarted\t" +
                           LocalTimeText(std::time(nullptr)) + "\ndestination\t" +
                           OneLine(destination) + "\nlabel\t" + OneLine(label) + "\n";
  const auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    ThrowErrno(err, name_);
  };
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) fail(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) fail(errno);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (::link(temp.c_str(), os_name.c_str()) == 0) {
      ::unlink(temp.c_str());
      fd_ = fd;
      return;
    }
    if (errno != EEXIST) fail(errno);
    const int other = ::open(os_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (other < 0) {
      if (errno == ENOENT) continue;  // released meanwhile
      fail(errno);
    }
    if (::flock(other, LOCK_EX | LOCK_NB) == 0) {
      // A killed run's file: deleted while locked, so that no one takes it over twice.
      if (SameFile(other, os_name)) ::unlink(os_name.c_str());
      ::close(other);
      continue;
    }
    if (SameFile(other, os_name)) {
      const std::string holder = HolderText(other, OneLine(definition_file));
      ::close(other);
      ::close(fd);
      ::unlink(temp.c_str());
      throw TRefusedError(holder);
    }
    ::close(other);  // released and deleted between the open and the lock: try again
  }
  fail(EBUSY);
}

TDestinationLock::~TDestinationLock() {
  if (fd_ < 0) return;
  try {
    const std::string os_name = ToOsName(name_);
    if (SameFile(fd_, os_name)) ::unlink(os_name.c_str());
  } catch (...) {
  }
  ::close(fd_);
}

}  // namespace salvor
