// INI profile files with the behaviour the program relies on: groups and keys compared without
// regard to case; the value is the text after the first "=", trimmed of blanks, one pair of
// matching quotes removed, at most 2047 characters; a missing key gives the default, a key with
// an empty value gives the empty text. Lines end in CR LF when written; LF, CR LF and a lone CR
// end a line when read. As the Windows profile functions read them: a group's name runs to the
// last "]" of its line (what follows is ignored) and a line "[name" without "]" opens no group;
// a line holding a key name without "=" is that key without a value (it reads as the default),
// and the first line of a name in a group is the one read, whatever it holds.
// Writes keep every other line as it was: a key's line is replaced, a missing key goes at the end
// of its group, a missing group at the end of the file. The file is replaced atomically.
// Encoding: a file that begins with the UTF-8 byte-order mark is read and written as UTF-8 (with
// the mark); any other is read as Windows-1252 and written so while its text fits Windows-1252,
// else in UTF-8 with the mark. Every text given or returned is UTF-8.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/TempFile.h"

namespace salvor {

// A commit written but not yet in place: the new file, complete and synced, under a temporary
// name beside the file it replaces. Destroying it without Finish() deletes the temporary file.
class TIniPendingCommit {
 public:
  TIniPendingCommit(TTempFile temp, std::string target, std::string file_name)
      : temp_(std::move(temp)), target_(std::move(target)), file_name_(std::move(file_name)) {}
  // Renames the new file over the old one; throws TIniWriteError.
  void Finish();

 private:
  TTempFile temp_;
  std::string target_;
  std::string file_name_;
};

class TIniFile {
 public:
  // Loads file_name when it exists (a missing file is an empty profile); throws TFileError when
  // it exists but cannot be read.
  explicit TIniFile(std::string file_name);
  // Builds a profile from the bytes of a file (for tests and fuzzing); Commit writes to file_name.
  static TIniFile FromBytes(std::string file_name, const std::string& bytes);

  const std::string& FileName() const { return file_name_; }
  // True when the group has a line of that key, with or without a value.
  bool HasKey(const std::string& group, const std::string& key) const;
  std::string ReadString(const std::string& group, const std::string& key,
                         const std::string& default_value) const;
  // Decimal, or hexadecimal with "0x", "0X" or "$" (at most 8 digits); anything else, a value
  // beyond 32 bits included, gives the default.
  int32_t ReadInteger(const std::string& group, const std::string& key,
                      int32_t default_value) const;
  // Line breaks in value become blanks; a value that would not read back as it is (blanks at its
  // ends, or enclosed in matching quotes) is written between double quotes.
  void WriteString(const std::string& group, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& group, const std::string& key, int32_t value);
  // Removes every group of that name with all its lines.
  void EraseGroup(const std::string& group);
  // The names of the groups that have a header line, in lower case and in file order (a name
  // given twice is listed twice).
  std::vector<std::string> GroupNames() const;
  // How many lines the file was read as, whatever ended them (LF, CR LF or CR alone).
  int64_t LineCount() const;
  // The file's bytes as they would be written.
  std::string Bytes() const;
  // Writes the file (temporary name in the same directory, then rename; a symbolic link is kept
  // and the file it points to replaced). Throws TIniWriteError "Unable to write to %s" on
  // failure, a read-only file included.
  void Commit() const;
  // The first step of Commit alone: every failure of writing happens here, the file itself is
  // not yet replaced. Throws TIniWriteError.
  TIniPendingCommit PrepareCommit() const;

 private:
  // One line of the file as read (its line end included, so untouched lines are written back
  // byte for byte), and the lower-case name of the key it holds.
  struct TLine {
    std::string raw;
    std::string key;
    bool is_key = false;
  };
  // A group: its header line (absent for the lines before the first group) and its lines.
  struct TGroup {
    std::string name;  // lower case
    bool has_header = false;
    std::vector<TLine> lines;  // lines[0] is the header when has_header
    // Lower-case key -> index in lines of the first line holding it.
    std::unordered_map<std::string, size_t> keys;
  };

  TIniFile() = default;
  // Parses a file's bytes (decoded as above).
  void Parse(const std::string& file_bytes);
  TGroup* FindGroup(const std::string& group);
  const TGroup* FindGroup(const std::string& group) const;
  static const TLine* FindKey(const TGroup& group, const std::string& key);
  static void IndexKeys(TGroup& group);
  void IndexGroups();

  std::string file_name_;
  bool utf8_ = false;  // the file began with the UTF-8 byte-order mark
  std::vector<TGroup> groups_;  // groups_[0] holds the lines before the first group
  // Lower-case name -> index in groups_ of the first group of that name, so that a profile of
  // many groups is read in linear time.
  std::unordered_map<std::string, size_t> group_index_;
};

// The Win32-style free functions over TIniFile (each write loads, changes and commits the file).
// A file that cannot be read gives the default; a write to it throws TIniWriteError.
std::string ReadProfileString(const std::string& file, const std::string& group,
                              const std::string& key, const std::string& default_value);
void WriteProfileString(const std::string& file, const std::string& group, const std::string& key,
                        const std::string& value);
void EraseProfileGroup(const std::string& file, const std::string& group);

}  // namespace salvor
