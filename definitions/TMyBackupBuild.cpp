// Build and Scan: the expansion of the section definitions into sections holding the selected
// files.
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "definitions/ArchiveSetNames.h"
#include "definitions/LinkScan.h"
#include "definitions/MessageSink.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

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

// The pattern of the warning line for an item that a backup leaves out ("%1" its path), in the
// program's own words.
const char* LeftOutPattern(TLeftOutKind kind) {
  switch (kind) {
    case TLeftOutKind::Unstorable:
      return TrNoop("TMyBackup", "deixado de fora, nome que não é UTF-8 válido: %1");
    case TLeftOutKind::DirectoryLink:
      return TrNoop("TMyBackup",
                    "deixado de fora, ligação simbólica para pasta (não é seguida): %1");
    case TLeftOutKind::DanglingLink:
      return TrNoop("TMyBackup",
                    "deixado de fora, ligação simbólica quebrada (o destino não existe): %1");
    case TLeftOutKind::Socket:
      return TrNoop("TMyBackup", "deixado de fora, socket: %1");
    case TLeftOutKind::Fifo:
      return TrNoop("TMyBackup", "deixado de fora, FIFO (pipe com nome): %1");
    case TLeftOutKind::Device:
      return TrNoop("TMyBackup", "deixado de fora, dispositivo: %1");
  }
  return "%1";
}

// What the first name that is not UTF-8 adds to its line.
const char* const kBadNamesKept =
    TrNoop("TMyBackup", "; o formato Completo guarda os nomes que não são UTF-8 válido");

}  // namespace

// Which subdirectories a walk enters: the rules of the definition whose section it started
// from, also for the derived sections it makes.
struct TWalkRules {
  bool hidden = false;              // enter directories whose names begin with "."
  bool links = false;               // list symbolic links as links (the full format)
  std::vector<std::string> skip;    // masks of directory names never entered
};

namespace {

// The walk rules of a definition. A SkipDirs mask holding a separator (or empty) cannot name a
// directory: it is ignored, with a warning for a non-empty one.
TWalkRules WalkRulesOf(const TSecDefinition& definition, int32_t number,
                       std::vector<std::string>& warnings) {
  TWalkRules rules;
  rules.hidden = definition.Hidden == 1;
  size_t start = 0;
  const std::string& text = definition.SkipDirs;
  while (start <= text.size() && !text.empty()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string mask = text.substr(start, end - start);
    if (mask.find_first_of("/\\") != std::string::npos) {
      warnings.push_back(Fill(Tr("TMyBackup",
                                 "SkipDirs da secção %1: máscara com separador de "
                                 "directório ignorada: %2"),
                              IntToText(number), mask));
    } else if (!mask.empty()) {
      rules.skip.push_back(mask);
    }
    start = end + 1;
  }
  return rules;
}

bool Skipped(const TWalkRules& walk, const std::string& name) {
  for (const std::string& mask : walk.skip) {
    if (MatchesMask(name, mask)) return true;
  }
  return false;
}

// Group and others may read nothing of it.
bool IsPrivateMode(int32_t mode) { return mode >= 0 && (mode & 044) == 0; }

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
  // Adds the warning for an item left out to the backup's list, once per item: a directory may
  // be scanned twice, and several masks may meet the same item.
  void LeftOut(TMyBackup& backup, const TLeftOutEntry& entry) {
    if (!left_out_.insert(entry.Path).second) return;
    const char* pattern = LeftOutPattern(entry.Kind);
    backup.LeftOut.push_back(Fill(Tr("TMyBackup", pattern), entry.Path));
    backup.LeftOutSource.push_back(Fill(pattern, entry.Path));
    // The first name that is not UTF-8 says, once, what would keep them all.
    if (entry.Kind == TLeftOutKind::Unstorable && bad_names_++ == 0) {
      backup.LeftOut.back() += Tr("TMyBackup", kBadNamesKept);
      backup.LeftOutSource.back() += kBadNamesKept;
    }
  }

  // Records a hidden directory that a walk did not enter, once.
  void HiddenNotEntered(TMyBackup& backup, const std::string& path) {
    if (hidden_.insert(path).second) backup.HiddenNotEntered.push_back(path);
  }

  // The directory that receives this definition's own archive (without a trailing separator).
  std::string own_directory;
  // Names that are not valid UTF-8 are taken with their bytes (the full format keeps them).
  bool any_name = false;
  // The full format: the files met under several names.
  THardLinkFinder hard_links;

 private:
  std::unordered_map<std::string, int32_t> first_;
  std::unordered_set<std::string> left_out_;
  std::unordered_set<std::string> hidden_;
  int64_t bad_names_ = 0;  // names left out that are not valid UTF-8
};

void TMyBackup::Build() {
  Sections.clear();
  LeftOut.clear();
  LeftOutSource.clear();
  HiddenNotEntered.clear();
  BuildWarnings.clear();
  PrivateFolders = 0;
  LinksAsFiles = 0;
  TotalFiles = 0;
  TotalSize = 0;
  TSectionIndex index;
  index.own_directory = MapDrivePath(Destination);
  index.any_name = Format == "full";
  while (index.own_directory.size() > 1 && index.own_directory.back() == kPathSeparator) {
    index.own_directory.pop_back();
  }
  for (int32_t d = 0; d < Definitions.Count(); ++d) {
    TSecDefinition definition;
    Definitions.Get(d, definition);
    const int32_t parent = Definitions.ParentIndex(definition.Path);
    const std::string full = Definitions.GetFullPath(definition.Path);
    if (full.empty() || full.size() > kLongestPath) continue;
    TWalkRules walk = WalkRulesOf(definition, d + 1, BuildWarnings);
    walk.links = Format == "full";
    int32_t k = index.Find(full);
    if (k == -1) {
      k = AddSection(full, definition.Include, definition.Exclude, 0);
      TBackupSection& section = *Sections[static_cast<size_t>(k)];
      index.Added(section.Path, k);
      section.ParentIndex = parent;
      Scan(section, definition.Recurse, walk, index);
    } else if (Sections[static_cast<size_t>(k)]->Kind == 2) {
      TBackupSection& section = *Sections[static_cast<size_t>(k)];
      section.ParentIndex = parent;
      section.SetIncludeText(definition.Include);
      section.SetExcludeText(definition.Exclude);
      section.Kind = 0;
      Scan(section, definition.Recurse, walk, index);
    } else {
      ShowModelError(Fill(Tr("TMyBackup", "Secção repetida : %1"), full));
    }
  }
  HardLinks.Clear();
  if (Format == "full") index.hard_links.Finish(*this);
  int64_t files = 0;
  int64_t bytes = 0;
  for (const auto& section : Sections) {
    files += section->FileCount;
    bytes += section->TotalSize();
  }
  if (files > std::numeric_limits<int32_t>::max()) throw TOverflowError();
  TotalFiles = static_cast<int32_t>(files);
  TotalSize = bytes;
}

void TMyBackup::Scan(TBackupSection& section, int32_t recurse, const TWalkRules& walk,
                     TSectionIndex& index) {
  const std::string path = section.Path;
  section.ResetFiles();
  int32_t dir_mode = -1;
  int64_t dir_utc_time = 0;
  if (!DirectoryStamp(path, dir_mode, dir_utc_time)) dir_mode = -1;
  section.SetDirStamp(dir_mode, dir_utc_time);
  // Names excluded here apply to this directory only. What the exclude masks meet is left out
  // without a word.
  std::unordered_set<std::string> excluded;
  std::vector<TLeftOutEntry> not_included;
  for (const std::string& mask : section.Exclude) {
    if (!IsNameMask(mask)) continue;
    for (const TSearchEntry& entry :
         FindEntries(Child(path, mask), false, &not_included, index.any_name)) {
      excluded.insert(LowerText(entry.Name));
    }
  }
  std::unordered_set<std::string> excluded_left_out;
  for (const TLeftOutEntry& entry : not_included) excluded_left_out.insert(entry.Path);
  // The archive this backup writes, and what its runs leave beside it, are never its own files.
  const bool own_directory = path == index.own_directory;
  std::vector<TLeftOutEntry> left_out;
  for (const std::string& mask : section.Include) {
    if (!IsNameMask(mask)) continue;
    for (const TSearchEntry& entry :
         FindEntries(Child(path, mask), false, &left_out, index.any_name)) {
      if (excluded.count(LowerText(entry.Name)) != 0) continue;
      if (own_directory && IsArchiveSetName(entry.Name, Label)) continue;
      TLinkStat stat;
      if (walk.links && LinkStatOf(Child(path, entry.Name), stat)) {
        if (stat.symbolic) {
          // The link itself: its target text is its contents.
          section.AddFile(entry.Name, stat.size, stat.time, entry.Attr, kItemSymbolicLink, 0777,
                          stat.utc_time);
          continue;
        }
        index.hard_links.Candidate(&section, entry.Name, stat);
      } else if (!walk.links && entry.Link) {
        ++LinksAsFiles;
      }
      section.AddFile(entry.Name, entry.Size, entry.Time, entry.Attr, 1, entry.Mode,
                      entry.UtcTime);
    }
  }
  std::unordered_set<std::string> links_listed;
  for (const TLeftOutEntry& entry : left_out) {
    const bool link = entry.Kind == TLeftOutKind::DirectoryLink ||
                      entry.Kind == TLeftOutKind::DanglingLink;
    if (walk.links && link) {
      // The full format keeps links to directories and dangling links as links, once each.
      if (excluded_left_out.count(entry.Path) != 0 || !links_listed.insert(entry.Path).second) {
        continue;
      }
      const std::string name = entry.Path.substr(entry.Path.rfind(kPathSeparator) + 1);
      TLinkStat stat;
      if (!(own_directory && IsArchiveSetName(name, Label)) &&
          LinkStatOf(entry.Path, stat) && stat.symbolic) {
        section.AddFile(name, stat.size, stat.time, kAttrArchive | (name[0] == '.' ? kAttrHidden : 0),
                        kItemSymbolicLink, 0777, stat.utc_time);
      }
      continue;
    }
    // A link to a directory is the walk's to name (a section that does not walk has no use for
    // directories): the file masks meet it, but would never take a directory.
    if (entry.Kind == TLeftOutKind::DirectoryLink) continue;
    if (excluded_left_out.count(entry.Path) == 0) index.LeftOut(*this, entry);
  }
  section.SortFiles();
  if (recurse != -1) return;
  left_out.clear();
  // The walk meets every name; it names what it does not enter: directories whose names cannot be
  // stored and links to directories (sockets, FIFOs and devices were met by the masks above, or
  // are not wanted). What the walk's rules keep out (hidden ones without Hidden=1, those SkipDirs
  // names) is not named among them; the hidden ones are counted apart.
  const std::vector<TSearchEntry> entries =
      FindEntries(Child(path, "*.*"), true, &left_out, index.any_name);
  for (const TLeftOutEntry& entry : left_out) {
    const bool hidden = entry.Path.size() > path.size() + 1 && entry.Path[path.size() + 1] == '.';
    // The full format lists links to directories among the files (when the masks take them).
    if (walk.links && entry.Kind == TLeftOutKind::DirectoryLink) continue;
    const bool directory = entry.Kind == TLeftOutKind::DirectoryLink ||
                           (entry.Kind == TLeftOutKind::Unstorable &&
                            entry.Path.back() == kPathSeparator);
    if (directory && (walk.hidden || !hidden)) index.LeftOut(*this, entry);
  }
  for (const TSearchEntry& entry : entries) {
    if ((entry.Attr & kAttrDirectory) == 0 || entry.Name.empty() || Skipped(walk, entry.Name)) {
      continue;
    }
    const std::string sub = Child(path, entry.Name);
    if (entry.Name[0] == '.' && !walk.hidden) {
      index.HiddenNotEntered(*this, sub);
      continue;
    }
    int32_t k = index.Find(sub);
    if (k == -1) {
      k = AddSection(sub, section.IncludeText(), section.ExcludeText(), 2);
      index.Added(Sections[static_cast<size_t>(k)]->Path, k);
      if (IsPrivateMode(entry.Mode)) ++PrivateFolders;
      Scan(*Sections[static_cast<size_t>(k)], recurse, walk, index);
    } else if (Sections[static_cast<size_t>(k)]->Kind == 2) {
      Scan(*Sections[static_cast<size_t>(k)], recurse, walk, index);
    }
  }
}

}  // namespace salvor
