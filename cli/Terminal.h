// Terminal output for the commands: texts of the program are UTF-8 and go out so.
#pragma once

#include <exception>
#include <string>

namespace salvor::cli {

// The UTF-8 form of a program text as it may reach a terminal: every control character (C0,
// DEL and the C1 range U+0080-U+009F) replaced by "?", line ends and tabs kept (the columns of
// the program's own output).
std::string TerminalText(const std::string& text);
// Writes a text to standard output / standard error (TerminalText), with a
// line end.
void PrintLine(const std::string& text);
void PrintError(const std::string& text);
// Writes the error of an exception on standard error: its text and, on a second line, the file
// concerned when there is one. Returns kExitError.
int ReportException(const std::exception& e);

}  // namespace salvor::cli
