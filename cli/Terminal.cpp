/*
 * Converts program texts to UTF-8 fit for a terminal and writes them as lines on standard output
 * or standard error. Control bytes become "?" on the way out. ReportException uses the error path
 * to report an exception that escaped a command and to give the error exit code.
 */
#include "cli/Terminal.h"

#include <cstdio>

#include "cli/Command.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace salvor::cli {

std::string TerminalText(const std::string& text) {
  const std::string utf8 = ToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
      out += '?';
    } else if (byte == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      // In UTF-8 every C1 control is the byte 0xC2 followed by 0x80..0x9F. Skipping the second
      // byte turns the pair into one "?", so "\xC2\x9B" comes out as "?".
      out += '?';  // U+0080-U+009F: C1 controls (CSI, OSC, DCS on some terminals)
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

void PrintLine(const std::string& text) {
  std::string out = TerminalText(text) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

void PrintError(const std::string& text) {
  std::string out = TerminalText(text) + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
}

int ReportException(const std::exception& e) {
  PrintError(std::string("salvor-cli: ") + e.what());
  // A second line is printed only for a TFileError that carries a non-empty file name.
  if (const auto* fe = dynamic_cast<const TFileError*>(&e); fe && !fe->FileName().empty()) {
    PrintError(fe->FileName());
  } else if (const auto* ie = dynamic_cast<const TIniWriteError*>(&e)) {
    (void)ie;  // the file is already in the text
  }
  return kExitError;
}

}  // namespace salvor::cli
