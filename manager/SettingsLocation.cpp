// Where the settings file lives.
#include "manager/SettingsLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// An environment variable as the program's text; "" when unset or empty. Throws "Invalid
// filename" for a value that is not valid UTF-8.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : FromUtf8(value);
}

// True when a file can be made in dir (tried for real: a new temporary file, then removed).
bool CanWriteIn(const std::string& dir) {
  try {
    std::string probe = MakeTempFileName(dir, "mbk");
    if (probe.empty()) return false;
    DeleteFile(probe);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// True when dir's owner is user; false when it cannot be looked at.
bool OwnedBy(const std::string& dir, uid_t user) {
  struct stat st {};
  try {
    return ::stat(ToOsName(dir).c_str(), &st) == 0 && st.st_uid == user;
  } catch (const std::exception&) {
    return false;
  }
}

std::string Ensured(const std::string& dir) {
  if (!DirectoryExists(dir)) MakePath(dir);
  return dir;
}

}  // namespace

std::string SettingsFileIn(const std::string& dir) { return JoinPath(dir, kSettingsFileName); }

bool SettingsBesideProgram(const std::string& dir, uid_t user) {
  return FileExists(SettingsFileIn(dir)) || (OwnedBy(dir, user) && CanWriteIn(dir));
}

std::string SettingsDirectory() {
  std::string chosen = Variable(kSettingsDirVariable);
  if (!chosen.empty()) return Ensured(chosen);

  const std::string program = ProgramDirectory();
  if (SettingsBesideProgram(program, ::geteuid())) return program;

  std::string config = Variable("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != kPathSeparator) {
    config = JoinPath(HomeDirectory(), ".config");
  }
  return Ensured(JoinPath(config, "salvor"));
}

std::string ExistingSettingsFile() {
  try {
    const std::string chosen = Variable(kSettingsDirVariable);
    if (!chosen.empty()) {
      return FileExists(SettingsFileIn(chosen)) ? SettingsFileIn(chosen) : std::string();
    }
    if (FileExists(SettingsFileIn(ProgramDirectory()))) return SettingsFileIn(ProgramDirectory());
    std::string config = Variable("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != kPathSeparator) {
      config = JoinPath(HomeDirectory(), ".config");
    }
    const std::string file = SettingsFileIn(JoinPath(config, "salvor"));
    return FileExists(file) ? file : std::string();
  } catch (const std::exception&) {
    return std::string();
  }
}

}  // namespace salvor
