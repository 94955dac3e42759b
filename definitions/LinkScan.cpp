/*
 * Reads entries with lstat so that a link is seen as itself, and after a build turns the later
 * names of a file with several links into hard-link items. THardLinkFinder::Candidate is called
 * during the walk and records, per section, each name of a regular file with at least two links
 * under its device and inode. Finish must come after the build: it walks sections and files in
 * catalogue order, keeps the first place of each device-inode pair, marks later ones and records
 * them in the backup's THardLinks.
 */
#include "definitions/LinkScan.h"

#include <sys/stat.h>

#include "definitions/TMyBackup.h"
#include "platform/DosTime.h"

namespace salvor {

bool LinkStatOf(const std::string& path, TLinkStat& stat) {
  struct stat st {};
  // c_str() would cut a path at an embedded NUL and lstat a different, shorter path, so such a
  // path is refused as if it could not be read.
  if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &st) != 0) return false;
  stat.symbolic = S_ISLNK(st.st_mode);
  stat.regular = S_ISREG(st.st_mode);
  stat.size = static_cast<int64_t>(st.st_size);
  // The write time is kept twice: packed DOS date-time for the catalogue, raw Unix seconds in
  // utc_time.
  stat.time = DosTimeFromUnix(st.st_mtime);
  stat.utc_time = static_cast<int64_t>(st.st_mtime);
  stat.device = static_cast<uint64_t>(st.st_dev);
  stat.inode = static_cast<uint64_t>(st.st_ino);
  stat.links = static_cast<uint64_t>(st.st_nlink);
  return true;
}

bool THardLinks::TargetOf(TPlace link, TPlace& target) const {
  const auto it = targets_.find(Key(link));
  if (it == targets_.end()) return false;
  target = it->second;
  return true;
}

void THardLinkFinder::Candidate(const TBackupSection* section, const std::string& name,
                                const TLinkStat& stat) {
  // Only regular files with a link count of 2 or more are recorded; symbolic links and single-name
  // files never become hard links.
  if (!stat.regular || stat.links < 2) return;
  names_[section].emplace(name, TKey{stat.device, stat.inode});
}

void THardLinkFinder::Finish(TMyBackup& backup) {
  // Cleared before the early return, so links from an earlier build never survive a build that
  // collected nothing.
  backup.HardLinks.Clear();
  if (names_.empty()) return;
  std::unordered_map<TKey, THardLinks::TPlace, TKeyHash> first;
  for (int32_t s = 0; s < backup.SectionCount(); ++s) {
    TBackupSection& section = *backup.Section(s);
    const auto names = names_.find(&section);
    if (names == names_.end()) continue;
    for (int32_t f = 0; f < section.FileCount; ++f) {
      TFileItem item = section.GetFile(f);
      // An item already listed as a symbolic link keeps that kind even when its name was recorded.
      if (item.Compressed == kItemSymbolicLink) continue;
      const auto key = names->second.find(item.Name);
      if (key == names->second.end()) continue;
      // emplace keeps the first place for a key: names at (0,2) and (1,0) of one inode leave (0,2)
      // holding the contents and make (1,0) a hard link to it.
      const auto [at, inserted] = first.emplace(key->second, THardLinks::TPlace{s, f});
      if (inserted) continue;
      item.Compressed = kItemHardLink;
      section.PutFile(f, item);
      backup.HardLinks.Add({s, f}, at->second);
    }
  }
  // Emptied so the next build starts from no candidates.
  names_.clear();
}

}  // namespace salvor
