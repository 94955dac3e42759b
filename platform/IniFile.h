// INI profile files with the behaviour the program relies on: groups and keys compared without
// regard to case; the value is the text after the first "=", trimmed of blanks, one pair of
// matching quotes removed, at most 2047 characters; a missing key gives the default, a key with
// an empty value gives the empty text. Lines end in CR LF when written; LF and CR LF are read.
// Writes keep every other line as it was: a key's line is replaced, a missing key goes at the end
// of its group, a missing group at the end of the file. The file is replaced atomically.
#pragma once

#include <string>
#include <vector>

namespace salvor {

class TIniFile {
 public:
  // Loads file_name when it exists (a missing file is an empty profile).
  explicit TIniFile(std::string file_name);
  // Builds a profile from the bytes of a file (for tests and fuzzing); Commit writes to file_name.
  static TIniFile FromBytes(std::string file_name, const std::string& bytes);

  const std::string& FileName() const { return file_name_; }
  bool HasKey(const std::string& group, const std::string& key) const;
  std::string ReadString(const std::string& group, const std::string& key,
                         const std::string& default_value) const;
  // Decimal, or hexadecimal with "0x", "0X" or "$"; anything else gives the default.
  int32_t ReadInteger(const std::string& group, const std::string& key,
                      int32_t default_value) const;
  void WriteString(const std::string& group, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& group, const std::string& key, int32_t value);
  void EraseGroup(const std::string& group);
  // The file's bytes as they would be written.
  std::string Bytes() const;
  // Writes the file (temporary name in the same directory, then rename). Throws TIniWriteError
  // "Unable to write to %s" on failure.
  void Commit() const;

 private:
  std::string file_name_;
  std::vector<std::string> lines_;
  bool ends_without_newline_ = false;
};

// The Win32-style free functions over TIniFile (each write loads, changes and commits the file).
std::string ReadProfileString(const std::string& file, const std::string& group,
                              const std::string& key, const std::string& default_value);
void WriteProfileString(const std::string& file, const std::string& group, const std::string& key,
                        const std::string& value);
void EraseProfileGroup(const std::string& file, const std::string& group);

}  // namespace salvor
