// Where the settings file "mbackup.ini" lives: $SALVOR_SETTINGS_DIR when set (tests and portable
// set-ups); else beside the executable when the file is there or that directory is writable;
// else $XDG_CONFIG_HOME/salvor ($HOME/.config/salvor when unset). No Qt.
#pragma once

#include <string>

namespace salvor {

constexpr const char* kSettingsFileName = "mbackup.ini";
constexpr const char* kSettingsDirVariable = "SALVOR_SETTINGS_DIR";

// The directory that holds the settings file, created when missing. Throws TFileError when it
// cannot be made.
std::string SettingsDirectory();

// dir + "/mbackup.ini".
std::string SettingsFileIn(const std::string& dir);

}  // namespace salvor
