// Directory search with the wildcards "*" and "?", as the program's file selection needs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor {

// Attribute bits as the search reports them.
enum : int32_t {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrDirectory = 16,
  kAttrArchive = 32,
};

struct TSearchEntry {
  std::string Name;  // without directory
  int64_t Size = 0;
  int32_t Time = 0;  // last write, local time, packed DOS date-time
  int32_t Attr = 0;
  int32_t Mode = 0;      // permission bits (rwx of user, group, others)
  int64_t UtcTime = 0;   // last write, seconds since 1970-01-01 UTC
  bool Link = false;     // a symbolic link, taken as the regular file it points to
};

// True when name matches mask: "*" any run, "?" one character (code point), without regard to
// case (Unicode case folding); "*.*" matches every name (with or without a dot).
bool MatchesMask(const std::string& name, const std::string& mask);

// Why a search did not take an entry that its mask met.
enum class TLeftOutKind {
  Unstorable,     // a name the program's texts cannot hold, of an entry the search would take
  DirectoryLink,  // a symbolic link to a directory (never followed)
  DanglingLink,   // a symbolic link whose target does not exist or cannot be reached
  Socket,
  Fifo,
  Device,  // a character or block device
};

struct TLeftOutEntry {
  std::string Path;  // directory and name, "\xHH" for a byte that is not UTF-8; "/" ends a
                     // directory's
  TLeftOutKind Kind;
};

// Every entry of the directory part of pattern (the text before its last "/") whose name matches
// the mask (the text after it), in case-insensitive name order. Regular files (and links to them)
// always; directories too when with_directories (never symbolic links to directories; "." and
// ".." never). FIFOs, sockets, devices, dangling links and names that are not valid UTF-8 are left
// out. A directory that does not exist or cannot be read gives an empty list.
// A name that the search would take but that is not valid UTF-8 throws TFileError "Invalid
// filename" naming it, unless `left_out` is given. When it is, every entry the mask met that is
// left out for one of the reasons of TLeftOutKind is appended there and the search goes on;
// (without with_directories) directories are not. With any_name, a name that is not valid UTF-8
// is taken like any other, its Name holding the exact bytes of the file system.
std::vector<TSearchEntry> FindEntries(const std::string& pattern, bool with_directories,
                                      std::vector<TLeftOutEntry>* left_out = nullptr,
                                      bool any_name = false);

}  // namespace salvor
