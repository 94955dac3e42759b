// Program directory, directory test and creation, temporary files.
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string ProgramDirectory() {
  const std::string name = ExecutableFileName();
  const int pos = LastPos(name, std::string(1, kPathSeparator), 0);
  // pos counts from 1, so pos - 1 characters are the directory without its final separator; a name
  // with none comes back whole.
  return pos > 0 ? name.substr(0, static_cast<size_t>(pos - 1)) : name;
}

bool IsDirectory(const std::string& path) {
  // Drops one trailing separator, but "/" alone is kept.
  if (path.size() > 1 && path.back() == kPathSeparator) {
    return DirectoryExists(path.substr(0, path.size() - 1));
  }
  return DirectoryExists(path);
}

void MakePath(const std::string& path) {
  // Every level after the root "/" (a relative path starts with its first level).
  const size_t root = (!path.empty() && path[0] == kPathSeparator) ? 1 : 0;
  const size_t n = path.size();
  // p is a prefix length; at each separator, and once at the end, that prefix is made if missing,
  // so "a//b" checks "a", "a/" and "a//b".
  for (size_t p = root + 1; p <= n; ++p) {
    const bool separator = path[p - 1] == kPathSeparator;
    if (!separator && p < n) continue;
    const std::string prefix = (separator && p < n) ? path.substr(0, p - 1) : path;
    if (IsDirectory(prefix)) continue;
    try {
      CreateDirectory(prefix);
    } catch (const TFileError&) {
      if (!IsDirectory(prefix)) throw;  // made meanwhile by someone else: fine
    }
  }
}

// A TSalvorError from the lookup becomes an empty text.
std::string TempDirectory() {
  try {
    return SystemTempDirectory();
  } catch (const TSalvorError&) {
    return "";
  }
}

// Any TSalvorError gives an empty text instead.
std::string MakeTempFileName(const std::string& dir, const std::string& prefix) {
  try {
    return CreateTempFile(dir.empty() ? TempDirectory() : dir, prefix);
  } catch (const TSalvorError&) {
    return "";
  }
}

}  // namespace salvor
