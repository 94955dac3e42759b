// Directory search over opendir/readdir, with Windows-style masks.
#include "platform/DirSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/TextCase.h"
#include "platform/Utf8.h"
#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace salvor {

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Greedy matching with one back-tracking point, the last "*" seen, over two sequences of units
// (bytes or code points) already folded to one case.
template <typename Units>
bool MatchFolded(const Units& name, const Units& mask) {
  size_t n = 0, m = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (star != std::string::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool IsAscii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string AsciiLower(const std::string& text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// What the search makes of a directory entry.
enum class TFound { Taken, Skipped, DirectoryLink, DanglingLink, Socket, Fifo, Device };

TFound SpecialKind(mode_t mode) {
  if (S_ISSOCK(mode)) return TFound::Socket;
  if (S_ISFIFO(mode)) return TFound::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return TFound::Device;
  return TFound::Skipped;
}

// Fills entry for name and says whether the search takes it, or why not.
TFound EntryOf(int dir_fd, const std::string& os_name, bool with_directories, TSearchEntry& entry) {
  struct stat st;
  if (::fstatat(dir_fd, os_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return TFound::Skipped;
  if (S_ISLNK(st.st_mode)) {
    // A link counts as the regular file it points to; links to directories and links whose
    // target is missing (or cannot be reached) are never taken.
    if (::fstatat(dir_fd, os_name.c_str(), &st, 0) != 0) return TFound::DanglingLink;
    if (S_ISDIR(st.st_mode)) return TFound::DirectoryLink;
    if (!S_ISREG(st.st_mode)) return TFound::Skipped;
    entry.Link = true;
  }
  if (S_ISREG(st.st_mode)) {
    entry.Attr = kAttrArchive;
  } else if (S_ISDIR(st.st_mode)) {
    if (!with_directories) return TFound::Skipped;
    entry.Attr = kAttrDirectory;
  } else {
    return SpecialKind(st.st_mode);
  }
  if (!(st.st_mode & S_IWUSR)) entry.Attr |= kAttrReadOnly;
  if (entry.Name[0] == '.') entry.Attr |= kAttrHidden;
  entry.Size = static_cast<int64_t>(st.st_size);
  entry.Time = DosTimeFromUnix(st.st_mtime);
  entry.Mode = static_cast<int32_t>(st.st_mode & 0777);
  entry.UtcTime = static_cast<int64_t>(st.st_mtime);
  return TFound::Taken;
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
  if (mask == "*.*" || mask == "*") return true;
  // Most names and masks are ASCII: they are matched byte for byte, without decoding.
  if (IsAscii(name) && IsAscii(mask)) return MatchFolded(AsciiLower(name), AsciiLower(mask));
  return MatchFolded(FoldedCodePoints(name), FoldedCodePoints(mask));
}

std::vector<TSearchEntry> FindEntries(const std::string& pattern, bool with_directories,
                                      std::vector<TLeftOutEntry>* left_out, bool any_name) {
  std::vector<TSearchEntry> entries;
  const size_t slash = pattern.rfind(kPathSeparator);
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? std::string(1, kPathSeparator)
                                                     : pattern.substr(0, slash);
  const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (dir.find('\0') != std::string::npos) return entries;

  std::unique_ptr<DIR, TDirCloser> handle(::opendir(dir.c_str()));
  if (!handle) return entries;
  const int dir_fd = ::dirfd(handle.get());
  while (const dirent* d = ::readdir(handle.get())) {
    const std::string os_name = d->d_name;
    if (os_name == "." || os_name == "..") continue;
    TSearchEntry entry;
    entry.Name = os_name;
    if (!any_name && !IsValidUtf8(os_name)) {
      // A name the program's texts cannot hold is never dropped silently: when the search would
      // take it, the search fails naming it, every byte that is not UTF-8 written "\xHH".
      const std::string shown = EscapedUtf8(os_name);
      if (MatchesMask(FromUtf8Lossy(os_name), mask) &&
          EntryOf(dir_fd, os_name, with_directories, entry) == TFound::Taken) {
        std::string path = JoinPath(dir, shown);
        if (entry.Attr & kAttrDirectory) path += kPathSeparator;
        if (!left_out) throw TFileError(kErrInvalidFilename, path);
        left_out->push_back({std::move(path), TLeftOutKind::Unstorable});
      }
      continue;
    }
    if (!MatchesMask(entry.Name, mask)) continue;
    switch (EntryOf(dir_fd, os_name, with_directories, entry)) {
      case TFound::Taken:
        entries.push_back(std::move(entry));
        break;
      case TFound::Skipped:
        break;
      case TFound::DirectoryLink:
        if (left_out) left_out->push_back({JoinPath(dir, entry.Name), TLeftOutKind::DirectoryLink});
        break;
      case TFound::DanglingLink:
        if (left_out) left_out->push_back({JoinPath(dir, entry.Name), TLeftOutKind::DanglingLink});
        break;
      case TFound::Socket:
        if (left_out) left_out->push_back({JoinPath(dir, entry.Name), TLeftOutKind::Socket});
        break;
      case TFound::Fifo:
        if (left_out) left_out->push_back({JoinPath(dir, entry.Name), TLeftOutKind::Fifo});
        break;
      case TFound::Device:
        if (left_out) left_out->push_back({JoinPath(dir, entry.Name), TLeftOutKind::Device});
        break;
    }
  }
  // Each name's order key is made once, not at every comparison.
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(TextOrderKey(entries[i].Name), i);
  std::sort(keys.begin(), keys.end());
  std::vector<TSearchEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
  return sorted;
}

}  // namespace salvor
