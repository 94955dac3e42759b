// Build and Scan: the expansion of the section definitions into sections holding the selected
// files.
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "definitions/MessageSink.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace salvor {

namespace {

// No directory can have a longer name (PATH_MAX less its terminator); a definition resolving to
// a longer text is skipped like an empty one, so that long reference chains cannot multiply the
// memory a hostile definition file takes.
constexpr size_t kLongestPath = 4095;

// A mask names files of the section's own directory: one holding a separator (which would search
// another directory, whose files the backup could not then find under the section) matches
// nothing, and so does an empty one.
bool IsNameMask(const std::string& mask) {
  return !mask.empty() && mask.find(kPathSeparator) == std::string::npos;
}

std::string Child(const std::string& directory, const std::string& name) {
  return directory + kPathSeparator + name;
}

}  // namespace

// The sections of the running build by path: the first section holding a path, as FindSection
// gives it, without a walk over every section for every directory met.
class TSectionIndex {
 public:
  int32_t Find(const std::string& path) const {
    const auto it = first_.find(path);
    return it == first_.end() ? -1 : it->second;
  }
  void Added(const std::string& path, int32_t index) { first_.emplace(path, index); }

 private:
  std::unordered_map<std::string, int32_t> first_;
};

void TMyBackup::Build() {
  Sections.clear();
  LeftOut.clear();
  TotalFiles = 0;
  TotalSize = 0;
  TSectionIndex index;
  for (int32_t d = 0; d < Definitions.Count(); ++d) {
    TSecDefinition definition;
    Definitions.Get(d, definition);
    const int32_t parent = Definitions.ParentIndex(definition.Path);
    const std::string full = Definitions.GetFullPath(definition.Path);
    if (full.empty() || full.size() > kLongestPath) continue;
    int32_t k = index.Find(full);
    if (k == -1) {
      k = AddSection(full, definition.Include, definition.Exclude, 0);
      TBackupSection& section = *Sections[static_cast<size_t>(k)];
      index.Added(section.Path, k);
      section.ParentIndex = parent;
      Scan(section, definition.Recurse, index);
    } else if (Sections[static_cast<size_t>(k)]->Kind == 2) {
      TBackupSection& section = *Sections[static_cast<size_t>(k)];
      section.ParentIndex = parent;
      section.SetIncludeText(definition.Include);
      section.SetExcludeText(definition.Exclude);
      section.Kind = 0;
      Scan(section, definition.Recurse, index);
    } else {
      ShowModelError(T("Secção repetida : ") + full);
    }
  }
  int64_t files = 0;
  int64_t bytes = 0;
  for (const auto& section : Sections) {
    files += section->FileCount;
    bytes += section->TotalSize;
  }
  if (files > std::numeric_limits<int32_t>::max()) throw TOverflowError();
  TotalFiles = static_cast<int32_t>(files);
  TotalSize = bytes;
}

void TMyBackup::Scan(TBackupSection& section, int32_t recurse, TSectionIndex& index) {
  const std::string path = section.Path;
  section.ResetFiles();
  // Names excluded here apply to this directory only.
  std::unordered_set<std::string> excluded;
  std::vector<std::string> not_included;  // excluded names that cannot be stored: nothing to say
  for (const std::string& mask : section.Exclude) {
    if (!IsNameMask(mask)) continue;
    for (const TSearchEntry& entry : FindEntries(Child(path, mask), false, &not_included)) {
      excluded.insert(LowerText(entry.Name));
    }
  }
  std::vector<std::string> unstorable;
  for (const std::string& mask : section.Include) {
    if (!IsNameMask(mask)) continue;
    for (const TSearchEntry& entry : FindEntries(Child(path, mask), false, &unstorable)) {
      if (excluded.count(LowerText(entry.Name)) != 0) continue;
      section.AddFile(entry.Name, entry.Size, entry.Time, entry.Attr, 1, entry.Mode,
                      entry.UtcTime);
    }
  }
  for (const std::string& name : unstorable) {
    if (std::find(not_included.begin(), not_included.end(), name) == not_included.end() &&
        std::find(LeftOut.begin(), LeftOut.end(), name) == LeftOut.end()) {
      LeftOut.push_back(name);
    }
  }
  section.SortFiles();
  if (recurse != -1) return;
  unstorable.clear();
  // The walk meets every name; of those it cannot hold, only directories are left out by it (files
  // were met by the masks above, or are not wanted).
  const std::vector<TSearchEntry> entries = FindEntries(Child(path, "*.*"), true, &unstorable);
  for (const std::string& name : unstorable) {
    const bool hidden = name.size() > path.size() + 1 && name[path.size() + 1] == '.';
    if (name.back() == kPathSeparator && !hidden) LeftOut.push_back(name);
  }
  for (const TSearchEntry& entry : entries) {
    if ((entry.Attr & kAttrDirectory) == 0 || entry.Name.empty() || entry.Name[0] == '.') continue;
    const std::string sub = Child(path, entry.Name);
    int32_t k = index.Find(sub);
    if (k == -1) {
      k = AddSection(sub, section.IncludeText(), section.ExcludeText(), 2);
      index.Added(Sections[static_cast<size_t>(k)]->Path, k);
      Scan(*Sections[static_cast<size_t>(k)], recurse, index);
    } else if (Sections[static_cast<size_t>(k)]->Kind == 2) {
      Scan(*Sections[static_cast<size_t>(k)], recurse, index);
    }
  }
}

}  // namespace salvor
