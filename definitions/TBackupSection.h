// One built section: a resolved directory, its masks and its packed file entries. Its texts and
// lists cost one pointer each while empty, so that a section without files (which a catalogue may
// hold by the million) costs a few tens of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/CompactList.h"
#include "definitions/CompactText.h"
#include "definitions/SectionTotals.h"
#include "definitions/TFileItem.h"

namespace salvor {

class TMyBackup;

class TBackupSection {
 public:
  explicit TBackupSection(TMyBackup* owner) : Owner(owner) {}

  TMyBackup* Owner;  // not owned; receives the Modified mark
  TCompactText Path;                 // without a trailing separator
  TCompactList<std::string> Files;   // packed entries
  TCompactList<std::string> Include;
  TCompactList<std::string> Exclude;
  int32_t Kind = 0;                  // 0 defined, 2 derived
  int32_t ParentIndex = 0;           // index of the referenced definition, -1 for a plain path
  int32_t FileCount = 0;
  bool Modified = false;

  // The sum of the files' sizes (at most the largest int64).
  int64_t TotalSize() const { return totals_.Get().total_size; }
  // The directory's own permission bits (-1 when not known) and last write (seconds since 1970
  // UTC), as the build found them; kept by the full archive format.
  int32_t DirMode() const { return totals_.Get().dir_mode; }
  int64_t DirUtcTime() const { return totals_.Get().dir_utc_time; }
  // mode -1: not known (the time is then dropped too).
  void SetDirStamp(int32_t mode, int64_t utc_time);

  // Removes one trailing separator; marks modified when the path changes.
  void SetPath(const std::string& path);
  void SetIncludeText(const std::string& text);
  void SetExcludeText(const std::string& text);
  std::string IncludeText() const;
  std::string ExcludeText() const;
  void ResetFiles();
  // mode: permission bits, -1 when not known; utc_time: last write in seconds since 1970 UTC.
  void AddFile(const std::string& name, int64_t size, int32_t time, int32_t attr, uint8_t flag,
               int32_t mode = -1, int64_t utc_time = 0);
  // Throws TListError for an index that is not a current entry.
  TFileItem GetFile(int32_t index) const;
  // Index -1 appends (counting the entry); any other index replaces that entry.
  void PutFile(int32_t index, const TFileItem& item);
  void SortFiles();

 private:
  void MarkModified();

  TSectionTotalsBox totals_;
};

// Splits a mask text at every ";" (empty pieces kept, a trailing ";" adds nothing).
std::vector<std::string> SplitMasks(const std::string& text);
std::string JoinMasks(const std::vector<std::string>& masks);

}  // namespace salvor
