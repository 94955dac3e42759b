// Choosing entries of a backup by ticks and by masks.
#include "archive/EntrySelection.h"

#include <algorithm>

#include "definitions/TMyBackup.h"
#include "platform/DirSearch.h"
#include "archive/RestorePaths.h"

namespace salvor {

namespace {

// The path with "\" read as "/" when it was recorded on Windows.
std::string Slashed(const std::string& path, bool windows) {
  std::string out = path;
  if (windows) std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Entries of a section that can be read (a damaged count never reads past them).
int32_t EntryCount(const TBackupSection& section) {
  // Clamps to what is really held: a negative FileCount gives 0, and a FileCount of 5 over 3
  // loaded files gives 3.
  return std::max<int32_t>(
      0, std::min<int32_t>(section.FileCount, static_cast<int32_t>(section.Files.size())));
}

}  // namespace

bool IsPicked(const TEntryPicks& picks, int32_t section, int32_t file) {
  // An empty selection means that no choice was made, so every entry counts as chosen.
  if (picks.empty()) return true;
  if (section < 0 || file < 0 || static_cast<size_t>(section) >= picks.size()) return false;
  const auto& files = picks[section];
  // A row shorter than its section leaves the later files unchosen.
  return static_cast<size_t>(file) < files.size() && files[file];
}

TEntryPicks PickAll(const TMyBackup& catalogue, bool on) {
  TEntryPicks picks;
  for (const auto& section : catalogue.Sections)
    picks.emplace_back(static_cast<size_t>(EntryCount(*section)), on);
  return picks;
}

int64_t PickedCount(const TMyBackup& catalogue, const TEntryPicks& picks) {
  int64_t count = 0;
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) count += PickedInSection(catalogue, picks, s);
  return count;
}

int64_t PickedInSection(const TMyBackup& catalogue, const TEntryPicks& picks, int32_t s) {
  if (s < 0 || s >= catalogue.SectionCount()) return 0;
  int64_t count = 0;
  // Each chosen entry adds its bool as 1.
  for (int32_t f = 0; f < EntryCount(*catalogue.Section(s)); ++f) count += IsPicked(picks, s, f);
  return count;
}

std::vector<std::string> RelativeSectionPaths(const TMyBackup& catalogue) {
  std::vector<std::string> relative;
  const int32_t count = catalogue.SectionCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string& path = catalogue.Section(i)->Path;
    std::string rest;
    // The first earlier section that contains the path wins: for "/d/sub/deep", "/d" already gives
    // "sub/deep" before "/d/sub" is tried; rest is cleared after each miss so an uncontained
    // section gets "".
    for (int32_t j = 0; j < i; ++j) {
      if (PathBelow(path, catalogue.Section(j)->Path, rest)) break;
      rest.clear();
    }
    relative.push_back(Slashed(rest, IsWindowsPath(path)));
  }
  return relative;
}

bool MaskChoosesFile(const std::string& mask, const std::string& section_path,
                     const std::string& relative_dir, const std::string& name) {
  // A mask without "/" compares the name alone, whatever the directory.
  if (mask.find('/') == std::string::npos) return MatchesMask(name, mask);
  const std::string pattern = mask.back() == '/' ? mask + "*" : mask;
  if (pattern.front() == '/') {
    std::string full = Slashed(section_path, IsWindowsPath(section_path));
    // "C:\W" becomes "C:/W", then "/C:/W/", so the mask "/C:/W/x.doc" matches and "/C/W/x.doc"
    // does not.
    if (full.empty() || full.front() != '/') full.insert(0, 1, '/');  // "C:/W" as "/C:/W"
    if (full.back() != '/') full += '/';
    return MatchesMask(full + name, pattern);
  }
  const std::string relative = relative_dir.empty() ? name : relative_dir + "/" + name;
  // A leading "./" only anchors the mask at the section tree and is dropped before matching.
  return MatchesMask(relative, pattern.rfind("./", 0) == 0 ? pattern.substr(2) : pattern);
}

TEntryPicks PickByMasks(const TMyBackup& catalogue, const std::vector<std::string>& include,
                        const std::vector<std::string>& exclude) {
  const std::vector<std::string> relative = RelativeSectionPaths(catalogue);
  TEntryPicks picks = PickAll(catalogue, false);
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) {
    const TBackupSection& section = *catalogue.Section(s);
    for (int32_t f = 0; f < EntryCount(section); ++f) {
      const std::string name = section.GetFile(f).Name;
      auto chooses = [&](const std::string& mask) {
        // Empty masks choose nothing; an include list holding only "" therefore chooses no entry.
        return !mask.empty() && MaskChoosesFile(mask, section.Path, relative[s], name);
      };
      const bool in = include.empty() || std::any_of(include.begin(), include.end(), chooses);
      // Exclusion wins: an entry that both an include and an exclude mask choose is left out.
      picks[s][f] = in && std::none_of(exclude.begin(), exclude.end(), chooses);
    }
  }
  return picks;
}

}  // namespace salvor
