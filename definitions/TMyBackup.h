// One backup definition: its descriptive fields, storage options, section definitions and the
// sections built from them (or read from an archive catalogue). Owns its sections.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/TBackupSection.h"
#include "definitions/LinkScan.h"
#include "definitions/TKeepRule.h"
#include "definitions/TSecDefinitionList.h"
#include "definitions/TSectionList.h"

namespace salvor {

// Option bits of a definition.
enum : int32_t {
  kOptDiskettes = 1,
  kOptHardDisk = 2,
  kOptSingleVolume = 4,
  kOptFreeSpaceVolumes = 8,
  kOptFixedVolumes = 16,
  kOptVolumeDirs = 32,
};

class TMyBackup {
 public:
  TMyBackup();
  TMyBackup(const TMyBackup&) = delete;
  TMyBackup& operator=(const TMyBackup&) = delete;

  std::string FileName;
  TSecDefinitionList Definitions;
  std::string Title;
  std::string Author;
  double Date = 0;
  std::string Notes;
  std::string Label;
  std::string Destination;
  int32_t Options = 6;
  int32_t VolSizes = 1440;
  // "full": every backup is written in the full archive format; "auto" (the default, and any
  // value not understood): the smallest format that holds the backup.
  std::string Format = "auto";
  // How hard the full format compresses: "fast", "normal" (the default) or "small"
  // (definitions/CompressionLevel.h); read in any case, any other value as "normal".
  std::string Compression = "normal";
  TSectionList Sections;
  bool Modified = false;
  int32_t TotalFiles = 0;
  int64_t TotalSize = 0;
  // What the last Build left out, one warning line each in the chosen language, naming the item:
  // a name that is not valid UTF-8 (unless Format is "full"; the first such line adds that the
  // full format keeps them), a symbolic link to a directory met by a recursive walk, a socket,
  // FIFO or device met by an include mask (none that an exclude mask meets). Each item once.
  std::vector<std::string> LeftOut;
  // The same lines in the program's own (Portuguese) words: what the memory of repeated warnings
  // compares, so that a change of language is not taken for a change of the tree.
  std::vector<std::string> LeftOutSource;
  // The directories whose names begin with "." that the last Build's walks did not enter
  // (sections without Hidden=1), as paths, each once, in the order met.
  std::vector<std::string> HiddenNotEntered;
  // The last Build's warnings about the definition itself (a SkipDirs mask that cannot name a
  // directory, which is ignored), one line each in the chosen language.
  std::vector<std::string> BuildWarnings;
  // How many directories the last Build's walks entered whose permission bits give no read to
  // group and others (such as 0700 or 0710).
  int32_t PrivateFolders = 0;
  // How many symbolic links to files the last Build took as the files they point to (the
  // compatible format; the full format keeps them as links).
  int32_t LinksAsFiles = 0;
  // The full format's hard links found by the last Build: the later names of a file met under
  // several, each with the earlier item that holds the contents.
  THardLinks HardLinks;
  double LastDate = 0;
  // [Info] Id: 32 lowercase hexadecimal digits given at the first run that keeps earlier backups,
  // and kept; every set a run writes names it in its manifest. "" when the file has none (or one
  // not of that form).
  std::string Id;
  // The earlier backups kept beside the newest one; read as 0 when negative or not a number.
  TKeepRule Keep;
  // Recovery data written beside every archive, as a percentage of the archive's length
  // ([Info] Recovery, 0 to 100); 0 (absent, negative or not a number) writes none.
  int32_t Recovery = 0;
  // A definition that keeps versions in the full format makes a version that holds every file's
  // contents itself when the last such version is this many days old ([Info] FullEvery, 0 to
  // 3650); 0 (absent) never: each version then stores only what changed.
  int32_t FullEvery = 0;
  // Every set of the definition is encrypted with a key its password opens ([Info] Encryption=1;
  // the full format only: a run with another Format is refused). Any other value: none.
  bool Encryption = false;

  void Clear();
  // Reads a definition file; a missing file only clears Modified.
  void Load(const std::string& file_name);
  // Writes the definition file (atomically); throws TIniWriteError.
  void Save(const std::string& file_name);
  // Writes "LastDate" into FileName's file; nothing when FileName is empty.
  void UpdateLastDate(double when);
  // Expands Definitions into Sections; sets TotalFiles and TotalSize. A repeated section sends
  // "Secção repetida : " + path to the message sink and goes on. Throws TBuildStopped (after the
  // deadlock message) on a reference cycle, TConvertError on a reference number that is not an
  // integer, TListError on a reference to a missing definition; the sections made so far stay.
  void Build();

  int32_t SectionCount() const { return static_cast<int32_t>(Sections.size()); }
  // nullptr when the index is out of range.
  TBackupSection* Section(int32_t index) const;
  int32_t NewSection();
  int32_t AddSection(const std::string& path, const std::string& include,
                     const std::string& exclude, int32_t kind);
  int32_t FindSection(const std::string& path) const;

  void SetTitle(const std::string& v);
  void SetAuthor(const std::string& v);
  void SetNotes(const std::string& v);
  void SetLabel(const std::string& v);
  void SetDestination(const std::string& v);
  void SetDate(double v);
  void SetOptions(int32_t v);
  void SetVolSizes(int32_t v);

 private:
  // Lists the section's files and, for recurse -1, walks its subdirectories.
  void Scan(TBackupSection& section, int32_t recurse, const struct TWalkRules& walk,
            class TSectionIndex& index);
};

// True for a definition's Id as [Info] Id holds it: 32 lowercase hexadecimal digits.
bool IsDefinitionId(const std::string& text);

}  // namespace salvor
