// The space of a definition's backups, from the listing of its destination.
#include "history/KeptSpace.h"

#include <algorithm>
#include <limits>

#include "history/ArchiveVersions.h"
#include "history/HistoryNames.h"
#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "routines/TRunMeter.h"

namespace salvor {

namespace {

// A first volume ("ZPV") or a numbered volume ("002" ...); companion files have letters.
bool IsVolumeFile(const std::string& file) {
  const std::string extension = ExtensionOf(file);
  if (extension == "ZPV") return true;
  return extension.size() == 3 &&
         std::all_of(extension.begin(), extension.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TKeptSpace KeptSpaceOf(const std::string& dir, const std::string& label,
                       const TCalendar& calendar) {
  TKeptSpace space;
  if (dir.empty() || label.empty()) return space;
  for (const TArchiveVersion& version : ListVersions(dir, label, calendar)) {
    if (!version.whole) continue;
    // LABEL.ZPV when it is whole, else the first whole set (by time, newest first).
    if (version.newest || space.sets == 0) {
      space.newest_archive = 0;
      space.newest_bytes = version.bytes;
      for (const std::string& file : version.files) {
        if (IsVolumeFile(file)) space.newest_archive += FileSizeOf(file);
      }
    }
    ++space.sets;
    space.bytes += version.bytes;
  }
  return space;
}

int64_t MostKeptSets(const TKeepRule& rule) {
  int64_t sets = 1;
  for (const int32_t count : {rule.last, rule.daily, rule.weekly, rule.monthly}) {
    if (count > 0) sets += count - 1;
  }
  return sets;
}

int64_t RuleEstimate(int64_t set_bytes, const TKeepRule& rule) {
  const int64_t sets = MostKeptSets(rule);
  if (set_bytes <= 0) return 0;
  if (set_bytes > std::numeric_limits<int64_t>::max() / sets) {
    return std::numeric_limits<int64_t>::max();
  }
  return set_bytes * sets;
}

int64_t RecoveryCost(int64_t archive_bytes, int32_t percent) {
  if (archive_bytes <= 0 || percent <= 0) return 0;
  const int64_t p = std::min(percent, 100);
  // Split so that the product never overflows.
  return archive_bytes / 100 * p + (archive_bytes % 100 * p + 99) / 100;
}

std::string SpaceText(int64_t bytes) {
  const int64_t b = std::max<int64_t>(bytes, 0);
  if (b <= 999000) return GroupedCount(b / 1000 + (b % 1000 != 0 ? 1 : 0)) + " kB";
  if (b < 999950000) return MegabytesText(b);
  const int64_t tenths = b / 100000000 + (b % 100000000 >= 50000000 ? 1 : 0);
  return TenthsText(tenths) + " GB";
}

}  // namespace salvor
