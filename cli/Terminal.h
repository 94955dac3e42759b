// Terminal output for the commands: texts of the program are Windows-1252 and go out as UTF-8.
#pragma once

#include <exception>
#include <string>

namespace salvor::cli {

// Writes a Windows-1252 text to standard output / standard error as UTF-8, with a line end.
void PrintLine(const std::string& text);
void PrintError(const std::string& text);
// Writes the error of an exception on standard error: its text and, on a second line, the file
// concerned when there is one. Returns kExitError.
int ReportException(const std::exception& e);

}  // namespace salvor::cli
