// Temporary files made in the manner of GetTempFileNameA: the first three characters of a prefix,
// a hexadecimal number, ".TMP"; created exclusively and empty, never reused. And nameless
// temporary files, which need no clean-up.
#pragma once

#include <string>

#include "platform/TByteFile.h"

namespace salvor {

// Creates a new empty file in dir (the system's temporary directory when dir is empty) and returns
// its full name; throws TFileError when it cannot be made.
std::string CreateTempFile(const std::string& dir, const std::string& prefix);

// Opens a new nameless file (mode 0600) in the system's temporary directory for reading and
// writing: nothing of it is left however the program ends. Its errors name that directory.
TByteFile OpenNamelessTempFile();

// Owns a file name and deletes that file when destroyed, unless Release() was called.
class TTempFile {
 public:
  TTempFile() = default;
  explicit TTempFile(std::string name) : name_(std::move(name)) {}
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  TTempFile(TTempFile&& other) noexcept : name_(std::move(other.name_)) { other.name_.clear(); }
  TTempFile& operator=(TTempFile&& other) noexcept;

  const std::string& Name() const { return name_; }
  bool Empty() const { return name_.empty(); }
  // Deletes the file now (when there is one).
  void Remove();
  // Gives up ownership: the file is kept.
  std::string Release();

 private:
  std::string name_;
};

}  // namespace salvor
