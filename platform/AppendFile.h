// Appending to a log file: one line at a time, each written in a single call, so that runs that
// append at the same moment do not mix their lines.
#pragma once

#include <string>

namespace salvor {

// Appends bytes to the file (UTF-8 name), creating it with mode 0600 when missing. Throws
// TFileError naming the file on failure.
void AppendToFile(const std::string& name, const std::string& bytes);

// Creates the directory and every missing directory above it (mode 0700). Throws TFileError.
void CreateDirectories(const std::string& path);

}  // namespace salvor
