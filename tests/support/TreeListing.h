// A tree as `diff -r --no-dereference` and `ls -l` see it, for tests that restore one and compare
// it with the original: every entry below a root (links never followed) by its relative path,
// with its kind, permission bits, link target or contents, and which names are one file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "tests/support/TestSupport.h"

namespace salvor::test {

struct TTreeEntry {
  char kind = '?';      // 'd' directory, 'l' symbolic link, 'f' regular file
  int mode = 0;         // permission bits (not for links)
  std::string payload;  // a link's target, a file's contents
  std::string same_as;  // a file: the first name (in path order) of the same inode, "" if itself
  int64_t mtime = 0;    // last write, seconds
  bool operator==(const TTreeEntry& o) const {
    return kind == o.kind && mode == o.mode && payload == o.payload && same_as == o.same_as &&
           mtime == o.mtime;
  }
};

inline std::ostream& operator<<(std::ostream& out, const TTreeEntry& e) {
  return out << e.kind << " " << std::oct << e.mode << std::dec << " " << e.mtime << " ["
             << (e.kind == 'f' ? std::to_string(e.payload.size()) + " bytes" : e.payload) << "] "
             << e.same_as;
}

inline std::map<std::string, TTreeEntry> TreeListing(const std::string& root) {
  std::map<std::string, TTreeEntry> tree;
  std::map<std::pair<dev_t, ino_t>, std::string> first_name;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    const std::string relative = path.substr(root.size());
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    TTreeEntry entry;
    entry.mtime = static_cast<int64_t>(st.st_mtime);
    if (S_ISLNK(st.st_mode)) {
      entry.kind = 'l';
      entry.payload = std::filesystem::read_symlink(path).string();
    } else if (S_ISDIR(st.st_mode)) {
      entry.kind = 'd';
      entry.mode = static_cast<int>(st.st_mode & 07777);
    } else {
      entry.kind = 'f';
      entry.mode = static_cast<int>(st.st_mode & 07777);
      entry.payload = ReadFile(path);
    }
    tree[relative] = entry;
  }
  // Hard links: named by the first path of their inode, in path order.
  for (auto& [relative, entry] : tree) {
    if (entry.kind != 'f') continue;
    struct stat st {};
    if (::lstat((root + relative).c_str(), &st) != 0) continue;
    const auto [at, inserted] = first_name.emplace(std::make_pair(st.st_dev, st.st_ino), relative);
    if (!inserted) entry.same_as = at->second;
  }
  return tree;
}

}  // namespace salvor::test
