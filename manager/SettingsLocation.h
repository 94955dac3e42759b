// Where the settings file "mbackup.ini" lives: $SALVOR_SETTINGS_DIR when set (tests and portable
// set-ups); else beside the executable when the file is there, or when that directory belongs to
// the user running the program and is writable (a portable install); else
// $XDG_CONFIG_HOME/salvor ($HOME/.config/salvor when unset). A system directory that root (or
// anyone else) can write does not get a settings file shared by every user. No Qt.
#pragma once

#include <sys/types.h>

#include <string>

namespace salvor {

constexpr const char* kSettingsFileName = "mbackup.ini";
constexpr const char* kSettingsDirVariable = "SALVOR_SETTINGS_DIR";

// The directory that holds the settings file, created when missing. Throws TFileError when it
// cannot be made.
std::string SettingsDirectory();

// True when the settings belong in dir, the executable's directory: the file is already there,
// or dir is owned by user (the effective uid running the program) and a file can be made in it.
bool SettingsBesideProgram(const std::string& dir, uid_t user);

// The settings file that SettingsDirectory would give, when it already exists: looked for without
// making or probing anything ($SALVOR_SETTINGS_DIR, beside the executable, the XDG folder in that
// order). Empty when there is none.
std::string ExistingSettingsFile();

// dir + "/mbackup.ini".
std::string SettingsFileIn(const std::string& dir);

}  // namespace salvor
