/*
 * Builds and edits one section of a definition: its path, its include and exclude masks, and a
 * list of file entries kept as strings packed by PackFileItem and read back by UnpackFileItem.
 * Changes to the path or masks set the section's Modified mark and its owner's. Adding, replacing
 * and sorting files leave both marks alone. The size sum and the directory stamp share one totals
 * box, so SetDirStamp and ResetFiles each check the other half before they free it.
 */
#include "definitions/TBackupSection.h"

#include <limits>
#include <utility>

#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace salvor {

// Cuts at each ";" in turn, and the loop stops once start reaches the end. So ";a;;b;" gives "",
// "a", "", "b", and an empty text gives no masks at all.
std::vector<std::string> SplitMasks(const std::string& text) {
  std::vector<std::string> masks;
  size_t start = 0;
  while (start < text.size()) {
    const size_t semi = text.find(';', start);
    if (semi == std::string::npos) {
      masks.push_back(text.substr(start));
      break;
    }
    masks.push_back(text.substr(start, semi - start));
    start = semi + 1;
  }
  return masks;
}

// Puts ";" only between masks, so a list split from a text that ended in ";" joins back without
// it.
std::string JoinMasks(const std::vector<std::string>& masks) {
  std::string text;
  for (size_t i = 0; i < masks.size(); ++i) {
    if (i > 0) text += ';';
    text += masks[i];
  }
  return text;
}

void TBackupSection::MarkModified() {
  Modified = true;
  if (Owner) Owner->Modified = true;
}

// Only one separator is cut: "/a//" becomes "/a/" and "/" becomes empty.
void TBackupSection::SetPath(const std::string& path) {
  std::string stripped = path;
  if (!stripped.empty() && stripped.back() == kPathSeparator) stripped.pop_back();
  if (stripped != Path) {
    Path = std::move(stripped);
    MarkModified();
  }
}

void TBackupSection::SetIncludeText(const std::string& text) {
  Include = SplitMasks(text);
  MarkModified();
}

void TBackupSection::SetExcludeText(const std::string& text) {
  Exclude = SplitMasks(text);
  MarkModified();
}

std::string TBackupSection::IncludeText() const { return JoinMasks(Include); }

std::string TBackupSection::ExcludeText() const { return JoinMasks(Exclude); }

void TBackupSection::SetDirStamp(int32_t mode, int64_t utc_time) {
  // An unknown mode drops the time too. The box is freed only when no size is held, because
  // freeing it would lose the sum.
  if (mode < 0) {
    if (TotalSize() == 0) {
      totals_.Clear();
    } else {
      totals_.Edit().dir_mode = -1;
      totals_.Edit().dir_utc_time = 0;
    }
    return;
  }
  TSectionTotals& totals = totals_.Edit();
  totals.dir_mode = mode;
  totals.dir_utc_time = utc_time;
}

void TBackupSection::ResetFiles() {
  FileCount = 0;
  // Keeps the box while the directory mode is known, so the stamp survives a rebuild of the file
  // list.
  if (DirMode() < 0) {
    totals_.Clear();
  } else {
    totals_.Edit().total_size = 0;
  }
  Files.clear();
}

void TBackupSection::AddFile(const std::string& name, int64_t size, int32_t time, int32_t attr,
                             uint8_t flag, int32_t mode, int64_t utc_time) {
  TFileItem item;
  item.Volume = 0;
  item.InfoPos = 0;
  item.DataPos = 0;
  item.StoredSize = 0;
  item.Time = time;
  item.Attr = attr;
  item.Size = size;
  item.Name = name;
  item.Compressed = flag;
  item.Mode = mode;
  item.UtcTime = utc_time;
  // Appends through PutFile(-1), so the entry is counted and summed but nothing is marked
  // modified.
  PutFile(-1, item);
}

TFileItem TBackupSection::GetFile(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= Files.size()) throw TListError(index);
  return UnpackFileItem(Files[static_cast<size_t>(index)]);
}

void TBackupSection::PutFile(int32_t index, const TFileItem& item) {
  if (index == -1) {
    // FileCount is an int32, so the append is refused before the count would wrap.
    if (FileCount == std::numeric_limits<int32_t>::max()) throw TOverflowError();
    Files.push_back(PackFileItem(item));
    ++FileCount;
    // Sizes read from a damaged archive may be anything: the sum stops at the largest value.
    if (item.Size != 0) {
      int64_t& total = totals_.Edit().total_size;
      // Only a positive size can overflow upward. A negative size is simply added, so -1 then 10
      // gives 9.
      if (item.Size > 0 && total > std::numeric_limits<int64_t>::max() - item.Size) {
        total = std::numeric_limits<int64_t>::max();
      } else {
        total += item.Size;
      }
    }
    return;
  }
  // Replacing an entry leaves FileCount and the size sum as they were, even when the size changed.
  if (index < 0 || static_cast<size_t>(index) >= Files.size()) throw TListError(index);
  Files[static_cast<size_t>(index)] = PackFileItem(item);
}

namespace {

// The quicksort over [low, high] of names and entries alike. The larger part of a split is
// taken by the loop and the smaller by the recursion, so the depth stays logarithmic; the parts
// are disjoint, so the order in which they are sorted does not change the result.
void QuickSort(std::vector<std::string>& names, std::vector<std::string>& entries, int64_t low,
               int64_t high) {
  while (low < high) {
    int64_t i = low;
    int64_t j = high;
    // The pivot is copied because the swaps below move the string it was taken from.
    const std::string pivot = names[static_cast<size_t>((low + high) / 2)];
    do {
      while (CompareTextNoCase(names[static_cast<size_t>(i)], pivot) < 0) ++i;
      while (CompareTextNoCase(names[static_cast<size_t>(j)], pivot) > 0) --j;
      if (i <= j) {
        std::swap(names[static_cast<size_t>(i)], names[static_cast<size_t>(j)]);
        std::swap(entries[static_cast<size_t>(i)], entries[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - low < high - i) {
      if (low < j) QuickSort(names, entries, low, j);
      low = i;
    } else {
      if (i < high) QuickSort(names, entries, i, high);
      high = j;
    }
  }
}

}  // namespace

void TBackupSection::SortFiles() {
  // Each name is cut out of its packed entry once below, so the comparisons never unpack whole
  // entries.
  if (Files.size() < 2) return;
  std::vector<std::string> names;
  names.reserve(Files.size());
  for (const auto& packed : Files) {
    // An entry no longer than the head has no name and sorts as empty.
    names.push_back(packed.size() > static_cast<size_t>(kPackedEntryHead)
                        ? packed.substr(kPackedEntryHead)
                        : std::string());
  }
  // Files' own storage is reordered together with names, and FileCount, the totals and the
  // Modified marks are left untouched.
  QuickSort(names, Files.MutableItems(), 0, static_cast<int64_t>(Files.size()) - 1);
}

}  // namespace salvor
