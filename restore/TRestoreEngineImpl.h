// Inside of TRestoreEngine: its state and the steps of a run. The walk over a run's entries is
// in TRestoreEngine.cpp; writing an entry into its file, the section directories and their stamps
// in TRestoreEngineFiles.cpp; the links of a full-format archive, and the copies made in place of
// a link, in TRestoreEngineLinks.cpp; where the sections are placed in
// TRestoreEngineDestinations.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/EntrySelection.h"
#include "archive/LinkEntryReader.h"
#include "archive/RestorePaths.h"
#include "archive/TArchiveReader.h"
#include "archive/TEntryReader.h"
#include "archive/VolumeJoiner.h"
#include "integrity/Checksum.h"
#include "platform/SafeDirectory.h"
#include "restore/ArchiveChecksums.h"
#include "restore/LinkRestore.h"
#include "restore/NewerFiles.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TFileWriters.h"
#include "restore/TRestoreEngine.h"
#include "routines/TRunMeter.h"

namespace salvor {

namespace restore_run {

// A byte count for progress and the summary: a hostile catalogue's sizes (negative, or near the
// 64-bit limit) must neither overflow nor make it go back; it stops at the largest value.
inline int64_t AddForDisplay(int64_t total, int64_t size) {
  if (size <= 0) return total;
  return size > std::numeric_limits<int64_t>::max() - total ? std::numeric_limits<int64_t>::max()
                                                             : total + size;
}

constexpr int32_t kInProgress = 1, kDone = 2, kCancelled = 3;

// Files of at most kWrittenAside bytes are expanded into memory and written by kWriterThreads
// threads of their own, with at most kWrittenAsideInFlight bytes of them waiting.
constexpr int64_t kWrittenAside = int64_t{1} << 20;
constexpr int64_t kWrittenAsideInFlight = int64_t{16} << 20;
constexpr int32_t kWriterThreads = 3;
constexpr size_t kFailedShown = 10;

// trunc(part / (whole / 100)), kept within 0..100 whatever a damaged header says.
inline int32_t Percent(int64_t part, int64_t whole) {
  if (whole <= 0) return 0;
  const double p = std::trunc(static_cast<double>(part) / (static_cast<double>(whole) / 100.0));
  return static_cast<int32_t>(std::clamp(p, 0.0, 100.0));
}

// The reason shown for a file that could not be restored.
std::string ReasonText(const std::exception& e);

}  // namespace restore_run

struct TRestoreEngine::TImpl {
  explicit TImpl(TRestoreView& v) : view(v), catalogue(std::make_unique<TMyBackup>()) {}

  TRestoreView& view;
  std::string archive_name;
  TRestoreMode mode = rmRestore;
  std::unique_ptr<TMyBackup> catalogue;
  std::vector<std::string> recorded_paths;  // section paths as the archive holds them
  // Per section, the destination folder it was placed below ("" restores in place): nothing
  // below it is reached through a symbolic link.
  std::vector<std::string> roots;
  TEntryPicks picks;                         // the entries to restore; empty for all
  TArchiveHeader header;
  TRestoreStatus status = TRestoreStatus::Idle;
  TRestoreStatus last_result = TRestoreStatus::Idle;

  // The current run.
  std::vector<uint8_t> buffer;
  int64_t stream_position = 0;
  int64_t file_bytes_read = 0;
  int64_t file_stored_size = 1;
  bool positioned = false;
  bool windows_refused = false;
  std::string ready_directory;  // the section directory that `ready` holds open
  // Shared with the files still being written into it.
  std::shared_ptr<const TSafeDirectory> ready;
  // The threads that write small files, while the entries are read; the paths of the files
  // handed to them whose outcome the run has not taken yet, with their counts.
  std::unique_ptr<TFileWriters> writers;
  std::unordered_map<std::string, int32_t> pending_paths;
  std::vector<bool> opened_sections;  // the sections whose directories this run opened
  std::string joined_name;      // the joined stream of this run, while there is one
  std::vector<TFailedFile> failed;
  TRunMeter meter;
  int64_t picked_read = 0;     // stored bytes of the chosen entries read so far
  // A version whose files are held by earlier sets (106, 107) has few bytes of its own: its
  // progress counts the chosen files' sizes restored, not its stream read.
  int64_t picked_size = 0;
  int64_t picked_done = 0;
  int64_t written = 0;         // bytes written into restored files
  int64_t restored_files = 0;
  TNewerFiles newer;                     // files whose destinations are newer than their copies
  bool keep_newer = false;               // the user chose to keep them
  int32_t kept = 0;                      // files kept by that choice in this run
  TArchiveVerifier* verifier = nullptr;  // the verification under way
  TArchiveChecksums checks;              // the archive's check file, when it has one to trust
  size_t entry_number = 0;               // of the next entry in the stream, 0-based
  std::string compared_line;             // the end of this run's comparison, when there was one
  // A full-format run: the content entries read so far, the links to make once every file is
  // written, and how many of those made point outside the restored tree.
  TEarlierEntries earlier;
  std::vector<TPendingLink> pending_links;
  // Per path written by this run (section directory and name): the DataPos of the content entry
  // its file holds, -1 for a link or a copy made under it. A hard link is made only to a file
  // that still holds the entry it names. Kept only when the catalogue has hard links.
  bool hard_links = false;
  std::unordered_map<std::string, int64_t> written_at;
  // The hard-disk volumes of this run's set that were not there: the entries whose bytes lie in
  // them are counted as not restored, the others restored.
  std::vector<TMissingVolume> missing_volumes;
  int64_t outside_links = 0;
  // The run's progress: the stream read, or for a version whose files earlier sets hold, the
  // chosen files' sizes restored.
  int32_t TotalPercent() const;

  bool Running() const { return status == TRestoreStatus::Running; }
  bool Extended() const { return IsExtendedVersion(header.version); }
  // A recorded section path read as a Windows path (never in a 103 archive).
  bool WindowsPath(const std::string& path) const { return !Extended() && IsWindowsPath(path); }
  std::vector<std::string> IntoFolder(const std::string& dir) const {
    std::vector<bool> windows;
    for (const auto& path : recorded_paths) windows.push_back(WindowsPath(path));
    return IntoFolderPaths(dir, recorded_paths, windows);
  }
  bool SafeName(const std::string& name) const {
    return Extended() ? IsSafePosixName(name) : IsSafeEntryName(name);
  }
  void Run();
  // Asks about the files that a restore would write over newer ones; false when the user
  // chose to run nothing.
  bool DecideAboutNewer();
  void JoinAndRestore();
  void Verify();
  void RestoreSections(TArchiveReader& stream);
  // The walk over every entry; false when the run stopped before its end.
  bool RestoreEveryFile(TArchiveReader& stream, TEntryReader& entries);
  // A full-format archive: gives the directories of the sections this run opened their recorded
  // permission bits and times, deepest first, once every file is written.
  void StampDirectories();
  // Seeks to the first entry, once per run.
  void Position(TArchiveReader& stream);
  // Reads past the entries that the catalogue left out at this place (before file `before` of
  // a 0-based section); a run of the whole archive counts them as not restored.
  void SkipLeftOut(TArchiveReader& stream, TEntryReader& entries, size_t& next, int32_t section,
                   int32_t before);
  void RestoreFile(int32_t section, int32_t index, const TFileItem& item, TArchiveReader& stream,
                   TEntryReader& entries, bool picked);
  // With volumes missing, each entry is found at its catalogue DataPos (the catalogue lies whole
  // in volume 1); one whose bytes lie partly in a missing volume is read past, counted as not
  // restored when chosen. True when the entry was so passed; else the stream is at its head.
  bool PassMissing(int32_t section, int32_t index, const TFileItem& item, TArchiveReader& stream,
                   bool picked);
  // The bytes [from, to) of the stream's entry at data_pos whose record is item (to saturates).
  int64_t EntryEnd(int64_t data_pos, const TFileItem& item) const;
  // The report of a restore cancelled after it restored files: how many, and where.
  std::string CancelledText() const;
  // A link entry (full format) of the 1-based section, chosen: checked, and kept for
  // CreateLinks; a hard link whose file this run did not restore gets a copy of that file now.
  // Throws the reason why it cannot be restored.
  void TakeLink(int32_t section, const TFileItem& item, TArchiveReader& stream,
                TEntryReader& entries, const TEntryHead& head, const std::string& dir,
                const TDigest* expected);
  // Makes the links that TakeLink kept, once every file of the run is written; a hard link whose
  // file no longer holds the entry it names gets a copy of that entry (read from stream).
  void CreateLinks(TArchiveReader& stream, TEntryReader& entries);
  // True when the file that the hard link link names still holds the entry it was written from.
  bool StillHolds(const TPendingLink& link) const;
  // Writes name in the directory dir of the 0-based section as a copy of the content entry at
  // reference (file source_file of source_section), in place of a hard link to it.
  void CopyLinkedFile(int32_t section, const std::string& dir, const std::string& name,
                      int64_t reference, int32_t source_section, int32_t source_file,
                      TArchiveReader& stream, TEntryReader& entries);
  // Creates the directory of a section without files (version 103 records them for this).
  void RestoreEmptySection(int32_t section);
  // What a restored file of this record gets besides its contents.
  TRestoredStamp StampOf(const TFileItem& item) const;
  // Expands the entry into sink, with progress; expected: the content digest it must give, when
  // recorded (throws when it differs).
  void ExpandChecked(const TFileItem& item, TArchiveReader& stream, TEntryReader& entries,
                     const TEntryHead& head, const TDigest* expected, const WriteBlockProc& sink);
  // Expands the entry into its file; expected: the content digest it must give, when recorded
  // (a file that differs fails, its temporary removed).
  void WriteEntry(const TSafeDirectory& dir, const std::string& name, const TFileItem& item,
                  TArchiveReader& stream, TEntryReader& entries, const TEntryHead& head,
                  const TDigest* expected);
  // A small file: expanded and checked now, written by the writers (its outcome taken later).
  void WriteAside(const std::string& path, const TFileItem& item, TArchiveReader& stream,
                  TEntryReader& entries, const TEntryHead& head, const TDigest* expected,
                  int64_t entry_start);
  // What the run keeps of a content entry written whole at path: its bytes for the summary,
  // and which entry the file holds (for the hard links to it).
  void CountWritten(const std::string& path, int64_t entry_start, int64_t size);
  // Counts or reports a file the writers are done with.
  void TakeWrite(const TFileWrite& file, const std::exception_ptr& error);
  // Waits for the writers to write (or, in a cancelled run, drop) every file handed to them.
  void FinishWrites();
  // What is written at path (or below it) next must come after the files handed to the writers
  // under that name: they are finished first.
  void WaitForPath(const std::string& path);
  // Opens the directory dir of a section, making what is missing: its destination folder by
  // path, every component below it without following a link.
  const TSafeDirectory& OpenSectionDirectory(int32_t section, const std::string& dir);
  // As above, a handle of its own.
  TSafeDirectory OpenDirectory(int32_t section, const std::string& dir) const;
  std::string FailedText() const;
};

}  // namespace salvor
