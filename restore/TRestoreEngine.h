// Reads a backup back from its volumes: OpenArchive loads the header and catalogue of the first
// volume into a TMyBackup; Execute restores every file into its section's directory (in the mode
// rmVerify it compares each file with the one on disk instead, writing nothing). Talks to its
// window only through TRestoreView. Single-threaded: the view may re-enter RequestCancel() from
// ProcessEvents(); destinations change only between runs. Never trusts the archive: bad data ends
// with an error, never a crash or a write outside a section's directory. Reads versions 102 and
// 103; a 103 archive also gives each file its recorded permission bits and UTC time, and the
// directories of sections without files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/TMyBackup.h"
#include "archive/EntrySelection.h"
#include "archive/LinkTargets.h"
#include "restore/TRestoreView.h"

namespace salvor {

enum TRestoreMode { rmRestore = 0, rmVerify = 1 };
enum class TRestoreStatus { Idle, Running, Done, Error, Cancelled };

// A file that a run could not restore: where it would have gone and why.
struct TFailedFile {
  std::string name;
  std::string reason;
};

class TRestoreEngine {
 public:
  explicit TRestoreEngine(TRestoreView& view);
  ~TRestoreEngine();
  TRestoreEngine(const TRestoreEngine&) = delete;
  TRestoreEngine& operator=(const TRestoreEngine&) = delete;

  // Loads the header and catalogue. False (no message) when the file is not an archive; throws
  // the file system's or the data's error when it cannot be read.
  bool OpenArchive(const std::string& file_name, TRestoreMode mode);
  // rmRestore: asks once about destinations newer than their copies (TRestoreView::
  // AskReplaceNewer), then restores every file. rmVerify: decodes every entry and compares each
  // file with the one at its destination, writing nothing, and reports the counts through
  // ShowReport. Returns with the status Idle again.
  void Execute();
  void RequestCancel();
  // Changes what Execute does (between runs only): a verification window can still restore the
  // files chosen in the browser.
  void SetMode(TRestoreMode mode);

  // The three calls below change destinations between runs only (ignored while one goes on).
  // Moves the first section to dir, and with it every section recorded below the first section's
  // recorded path (keeping its place below it).
  void MoveFirstSection(const std::string& dir);
  // Puts every section under dir, keeping its recorded absolute path below it.
  void SetTarget(const std::string& dir);
  // The whole backup to dir ("&Mudar destino"): the first section, with those below it, to dir
  // itself, every other section below dir under its recorded path (SetTarget, then
  // MoveFirstSection).
  void ChangeDestination(const std::string& dir);

  // Puts every section below dir in a folder named after the last component of its recorded
  // path, a section recorded below another one below that one's folder (IntoFolderPaths):
  // /home/u/Documentos goes to dir/Documentos.
  void SetIntoFolder(const std::string& dir);
  // Where SetIntoFolder(dir) would put the section at the 0-based index ("" for no such section).
  std::string IntoFolderPath(const std::string& dir, int32_t section) const;

  TRestoreStatus Status() const;
  TRestoreMode Mode() const;
  const std::string& ArchiveFileName() const;
  // The catalogue (never null after construction).
  TMyBackup& Catalogue();
  int32_t Version() const;
  int32_t VolumeCount() const;
  int64_t CatSize() const;
  int64_t TotalLength() const;
  // Files that the last run could not restore, with the reason.
  int32_t FailedCount() const;
  const std::vector<TFailedFile>& FailedFiles() const;
  // Files of the last run left as they were because they were newer and the user kept them.
  int32_t KeptNewerCount() const;
  // How the last run ended: Done, Error or Cancelled (Idle before the first run).
  TRestoreStatus LastResult() const;
  // Per section, the destination folder it was placed below ("" where it restores in place).
  const std::vector<std::string>& DestinationRoots() const;
  // Position just after the last file record of the catalogue.
  int64_t CatalogueEnd() const;
  // One warning per entry that the catalogue left out (a name the program cannot hold), for the
  // caller of OpenArchive to show; a run of the whole archive counts them as not restored.
  std::vector<std::string> LeftOutWarnings() const;
  // The targets of the archive's link entries (full format) that its first volume holds; empty
  // when it holds none or cannot be read.
  TLinkTargets LinkTargets() const;
  // Drops the catalogue (the window closed).
  void CloseArchive();

  // The entries that the next runs restore (empty: every entry; see TEntryPicks). The others are
  // read past and nothing is written for them; a new archive chooses every entry again.
  void SetSelection(TEntryPicks picks);
  const TEntryPicks& Selection() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace salvor
