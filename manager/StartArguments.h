// What salvor's command line asks for: the main window (no argument), a backup run of a definition
// ("DEF.ZDF" or "--backup DEF"), or a restore of a backup ("FIRST.ZPV" or "--restore FIRST").
// No Qt.
#pragma once

#include <string>
#include <vector>

namespace salvor {

enum class TStart { MainWindow, Backup, Restore, Help, Usage };

// args without the program's name; file receives the file named (as given).
TStart ParseStartArguments(const std::vector<std::string>& args, std::string& file);

}  // namespace salvor
