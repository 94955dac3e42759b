// What a walk in the full format makes of links: a symbolic link (to a file, to a directory, or
// dangling) is listed as itself, never followed, and a file met under several names (hard links)
// is stored once, its later names referring to the first one in catalogue order.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace salvor {

class TMyBackup;
class TBackupSection;

// The Compressed flag that the build gives an item listed as a symbolic link / as a hard link to
// an earlier item (the archive's entry kinds of the same numbers).
constexpr uint8_t kItemSymbolicLink = 3;
constexpr uint8_t kItemHardLink = 4;

// An entry as lstat sees it.
struct TLinkStat {
  bool symbolic = false;
  bool regular = false;
  int64_t size = 0;  // a symbolic link's: the length of its target
  int32_t time = 0;  // last write, packed DOS date-time
  int64_t utc_time = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t links = 0;
};

// False when path cannot be lstat'ed.
bool LinkStatOf(const std::string& path, TLinkStat& stat);

// The hard links of a built definition: for an item (section, file), the earlier item holding the
// contents.
class THardLinks {
 public:
  struct TPlace {
    int32_t section = 0;
    int32_t file = 0;
  };
  void Clear() {
    targets_.clear();
    held_.clear();
  }
  void Add(TPlace link, TPlace target) {
    targets_[Key(link)] = target;
    held_.insert(Key(target));
  }
  // True when a hard link refers to the item at place.
  bool IsTarget(TPlace place) const { return held_.count(Key(place)) != 0; }
  // The earlier item of link; false when link is not a hard link.
  bool TargetOf(TPlace link, TPlace& target) const;
  size_t Count() const { return targets_.size(); }

 private:
  static uint64_t Key(TPlace p) {
    return static_cast<uint64_t>(static_cast<uint32_t>(p.section)) << 32 |
           static_cast<uint32_t>(p.file);
  }
  std::unordered_map<uint64_t, TPlace> targets_;
  std::unordered_set<uint64_t> held_;  // the items that links refer to
};

// Collects, during a build, the regular files that have more than one name; Finish marks every
// name after the first in catalogue order as a hard link to it.
class THardLinkFinder {
 public:
  void Candidate(const TBackupSection* section, const std::string& name, const TLinkStat& stat);
  void Finish(TMyBackup& backup);

 private:
  struct TKey {
    uint64_t device;
    uint64_t inode;
    bool operator==(const TKey& o) const { return device == o.device && inode == o.inode; }
  };
  struct TKeyHash {
    size_t operator()(const TKey& k) const { return std::hash<uint64_t>()(k.inode * 31 + k.device); }
  };
  // Per section, the names met with more than one link, and their file.
  std::unordered_map<const TBackupSection*, std::unordered_map<std::string, TKey>> names_;
};

}  // namespace salvor
