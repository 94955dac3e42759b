// What salvor's command line asks for.
#include "manager/StartArguments.h"

#include "platform/Cp1252.h"

namespace salvor {

namespace {

// True when text ends with suffix, case aside; the size check comes first so that substr never
// starts before the text, and a text shorter than the suffix is never a match.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         CompareTextNoCase(text.substr(text.size() - suffix.size()), suffix) == 0;
}

}  // namespace

TStart ParseStartArguments(const std::vector<std::string>& args, std::string& file) {
  // "--help" or "-h" anywhere wins before any other check, so {"a.zpv", "--help"} gives Help, not
  // Usage.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return TStart::Help;
  }
  if (args.empty()) return TStart::MainWindow;
  if (args.size() == 2 && (args[0] == "--backup" || args[0] == "--restore") && !args[1].empty()) {
    file = args[1];
    return args[0] == "--backup" ? TStart::Backup : TStart::Restore;
  }
  // A lone argument not starting with '-' is taken as a file, and its extension, case aside, picks
  // the run; any other extension falls through to Usage with file already filled in.
  if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') {
    file = args[0];
    if (EndsWithNoCase(file, ".zpv")) return TStart::Restore;
    if (EndsWithNoCase(file, ".zdf")) return TStart::Backup;
  }
  return TStart::Usage;
}

}  // namespace salvor
