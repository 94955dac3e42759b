// Destinations newer than their archived copies.
#include "restore/NewerFiles.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/RestorePaths.h"

namespace salvor {

namespace {

constexpr size_t kExamples = 10;

bool NewerThan(const std::string& dest, int32_t recorded) {
  if (!FileExists(dest)) return false;
  try {
    // Packed DOS times order as unsigned numbers (the year is in the top bits).
    return static_cast<uint32_t>(FileDosTime(dest)) > static_cast<uint32_t>(recorded);
  } catch (const TFileError&) {
    return false;
  }
}

}  // namespace

TNewerFiles FindNewerFiles(const TMyBackup& catalogue, const TEntryPicks& picks) {
  TNewerFiles found;
  found.newer.resize(static_cast<size_t>(catalogue.SectionCount()));
  for (int32_t i = 0; i < catalogue.SectionCount(); ++i) {
    const TBackupSection& section = *catalogue.Section(i);
    found.newer[i].assign(static_cast<size_t>(section.FileCount), false);
    for (int32_t j = 0; j < section.FileCount; ++j) {
      if (!IsPicked(picks, i, j)) continue;
      const TFileItem item = section.GetFile(j);
      std::string dest;
      if (!DestinationOf(section.Path, item.Name, dest) || !NewerThan(dest, item.Time)) continue;
      found.newer[i][j] = true;
      ++found.count;
      if (found.examples.size() < kExamples) found.examples.push_back(dest);
    }
  }
  return found;
}

}  // namespace salvor
