// Destinations newer than their archived copies.
#include "restore/NewerFiles.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "archive/RestorePaths.h"

namespace salvor {

namespace {

constexpr size_t kExamples = 10;

bool NewerThan(const std::string& dest, const TFileItem& item, bool utc_recorded) {
  if (!FileExists(dest)) return false;
  try {
    // UTC seconds do not move with the time zone, and a restored file gets exactly the
    // recorded second.
    if (utc_recorded) return FileUtcTime(dest) > item.UtcTime;
    // Packed DOS times order as unsigned numbers (the year is in the top bits). They count in
    // 2-second slots: a file in the copy's own slot is newer when its size changed.
    const auto on_disk = static_cast<uint32_t>(FileDosTime(dest));
    const auto recorded = static_cast<uint32_t>(item.Time);
    return on_disk > recorded || (on_disk == recorded && FileSizeOf(dest) != item.Size);
  } catch (const TFileError&) {
    return false;
  }
}

}  // namespace

TNewerFiles FindNewerFiles(const TMyBackup& catalogue, bool utc_recorded,
                           const TEntryPicks& picks) {
  TNewerFiles found;
  found.newer.resize(static_cast<size_t>(catalogue.SectionCount()));
  for (int32_t i = 0; i < catalogue.SectionCount(); ++i) {
    const TBackupSection& section = *catalogue.Section(i);
    found.newer[i].assign(static_cast<size_t>(section.FileCount), false);
    for (int32_t j = 0; j < section.FileCount; ++j) {
      if (!IsPicked(picks, i, j)) continue;
      const TFileItem item = section.GetFile(j);
      std::string dest;
      if (!DestinationOf(section.Path, item.Name, dest) || !NewerThan(dest, item, utc_recorded)) {
        continue;
      }
      found.newer[i][j] = true;
      ++found.count;
      if (found.examples.size() < kExamples) found.examples.push_back(dest);
    }
  }
  return found;
}

}  // namespace salvor
