#include "cli/Terminal.h"

#include <cstdio>

#include "cli/Command.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace salvor::cli {

void PrintLine(const std::string& text) {
  std::string out = ToUtf8(text) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

void PrintError(const std::string& text) {
  std::string out = ToUtf8(text) + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
}

int ReportException(const std::exception& e) {
  PrintError(std::string("salvor-cli: ") + e.what());
  if (const auto* fe = dynamic_cast<const TFileError*>(&e); fe && !fe->FileName().empty()) {
    PrintError(fe->FileName());
  } else if (const auto* ie = dynamic_cast<const TIniWriteError*>(&e)) {
    (void)ie;  // the file is already in the text
  }
  return kExitError;
}

}  // namespace salvor::cli
