// Shared helpers of the tests: a temporary directory that removes itself, whole-file reads and
// writes, and running salvor-cli.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor::test {

// A fresh directory under the system's temporary directory, removed with its contents.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Path() + "/" + relative.
  std::string operator/(const std::string& relative) const;

 private:
  std::string path_;
};

// Writes bytes to a file (UTF-8 / raw path), creating missing directories.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Names (not paths) of the entries of a directory, sorted.
std::vector<std::string> ListDir(const std::string& path);
// Every regular file below root, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& root);
// Reads a 32-bit little-endian integer at offset.
int32_t ReadInt32At(const std::string& bytes, size_t offset);

struct TRunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};
// Runs salvor-cli with the arguments; stdin gets `input` (then end of input).
TRunResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& env = {});

}  // namespace salvor::test
