// The restore engine: catalogue loading, volume joining and the restore run.
#include "restore/TRestoreEngine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "archive/ArchiveFormat.h"
#include "archive/LinkEntries.h"
#include "archive/VolumeLayout.h"
#include "compression/LZSS32.h"
#include "platform/Cp1252.h"
#include "platform/ErrorExplanation.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/SafeDirectory.h"
#include "platform/TempFile.h"
#include "archive/ArchiveLength.h"
#include "restore/ArchiveChecksums.h"
#include "restore/AtomicExpand.h"
#include "archive/CatalogueReader.h"
#include "archive/LinkEntryReader.h"
#include "restore/LinkRestore.h"
#include "restore/NewerFiles.h"
#include "archive/RestorePaths.h"
#include "archive/TArchiveReader.h"
#include "restore/TArchiveVerifier.h"
#include "archive/TEntryReader.h"
#include "archive/VolumeJoiner.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/TRunMeter.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// A byte count for progress and the summary: a hostile catalogue's sizes (negative, or near the
// 64-bit limit) must neither overflow nor make it go back; it stops at the largest value.
int64_t AddForDisplay(int64_t total, int64_t size) {
  if (size <= 0) return total;
  return size > std::numeric_limits<int64_t>::max() - total ? std::numeric_limits<int64_t>::max()
                                                             : total + size;
}

constexpr int32_t kInProgress = 1, kDone = 2, kCancelled = 3;
constexpr size_t kFailedShown = 10;

// trunc(part / (whole / 100)), kept within 0..100 whatever a damaged header says.
int32_t Percent(int64_t part, int64_t whole) {
  if (whole <= 0) return 0;
  const double p = std::trunc(static_cast<double>(part) / (static_cast<double>(whole) / 100.0));
  return static_cast<int32_t>(std::clamp(p, 0.0, 100.0));
}

// The reason shown for a file that could not be restored.
std::string ReasonText(const std::exception& e) {
  const std::string explanation = ExplainError(e);
  return explanation.empty() ? e.what() : explanation + " " + e.what();
}

// Releases the codec's buffers however the run ends.
struct TLzssRun {
  TLzssRun() { LzssStartup(); }
  ~TLzssRun() { LzssShutdown(); }
};

}  // namespace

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
  TSafeDirectory ready;
  std::vector<bool> opened_sections;  // the sections whose directories this run opened
  std::string joined_name;      // the joined stream of this run, while there is one
  std::vector<TFailedFile> failed;
  TRunMeter meter;
  int64_t picked_read = 0;     // stored bytes of the chosen entries read so far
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
  int64_t outside_links = 0;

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
  // A link entry (full format) of the 1-based section, chosen: checked, and kept for
  // CreateLinks; a hard link whose file this run did not restore gets a copy of that file now.
  // Throws the reason why it cannot be restored.
  void TakeLink(int32_t section, const TFileItem& item, TArchiveReader& stream,
                TEntryReader& entries, const TEntryHead& head, const std::string& dir,
                const TDigest* expected);
  // Makes the links that TakeLink kept, once every file of the run is written.
  void CreateLinks();
  // Creates the directory of a section without files (version 103 records them for this).
  void RestoreEmptySection(int32_t section);
  // Expands the entry into its file; expected: the content digest it must give, when recorded
  // (a file that differs fails, its temporary removed).
  void WriteEntry(const TSafeDirectory& dir, const std::string& name, const TFileItem& item,
                  TArchiveReader& stream, TEntryReader& entries, const TEntryHead& head,
                  const TDigest* expected);
  // Opens the directory dir of a section, making what is missing: its destination folder by
  // path, every component below it without following a link.
  const TSafeDirectory& OpenSectionDirectory(int32_t section, const std::string& dir);
  // As above, a handle of its own.
  TSafeDirectory OpenDirectory(int32_t section, const std::string& dir) const;
  std::string FailedText() const;
};

TRestoreEngine::TRestoreEngine(TRestoreView& view) : impl_(std::make_unique<TImpl>(view)) {}
TRestoreEngine::~TRestoreEngine() = default;

bool TRestoreEngine::OpenArchive(const std::string& file_name, TRestoreMode mode) {
  TImpl& d = *impl_;
  d.archive_name = file_name;
  d.mode = mode;
  d.catalogue = std::make_unique<TMyBackup>();
  d.recorded_paths.clear();
  d.roots.clear();
  d.picks.clear();
  d.status = TRestoreStatus::Idle;
  TArchiveReader in(file_name);
  TArchiveHeader header;
  const bool recognised = ReadCatalogue(in, *d.catalogue, header);
  if (recognised) {
    d.header = header;
  } else {
    d.header.catalogue_end = header.catalogue_end;
    d.header.left_out.clear();
  }
  for (const auto& section : d.catalogue->Sections) d.recorded_paths.push_back(section->Path);
  d.roots.assign(d.recorded_paths.size(), "");
  if (recognised) CheckComplete(file_name, *d.catalogue, d.header);
  return recognised;
}

void TRestoreEngine::Execute() { impl_->Run(); }

void TRestoreEngine::RequestCancel() {
  if (impl_->status != TRestoreStatus::Running) return;
  impl_->status = TRestoreStatus::Cancelled;
  if (impl_->verifier) impl_->verifier->RequestCancel();
}

void TRestoreEngine::SetMode(TRestoreMode mode) {
  if (impl_->status == TRestoreStatus::Idle) impl_->mode = mode;
}

void TRestoreEngine::ChangeDestination(const std::string& dir) {
  if (impl_->status != TRestoreStatus::Idle) return;
  SetTarget(dir);
  MoveFirstSection(dir);
}

void TRestoreEngine::MoveFirstSection(const std::string& dir) {
  TImpl& d = *impl_;
  if (d.status != TRestoreStatus::Idle) return;
  if (d.catalogue->SectionCount() == 0 || d.recorded_paths.empty()) return;
  const std::string base = d.recorded_paths[0];
  d.catalogue->Section(0)->SetPath(dir);
  const std::string moved = d.catalogue->Section(0)->Path;
  if (!d.roots.empty()) d.roots[0] = moved;
  for (int32_t i = 1; i < d.catalogue->SectionCount() && i < (int32_t)d.recorded_paths.size();
       ++i) {
    std::string rest;
    const bool windows = d.WindowsPath(d.recorded_paths[i]) || d.WindowsPath(base);
    if (PathBelow(d.recorded_paths[i], base, rest, windows)) {
      d.catalogue->Section(i)->SetPath(PlaceBelow(moved.empty() ? "/" : moved, rest, windows));
      if (i < (int32_t)d.roots.size()) d.roots[i] = moved;
    }
  }
}

void TRestoreEngine::SetTarget(const std::string& dir) {
  TImpl& d = *impl_;
  if (d.status != TRestoreStatus::Idle) return;
  for (int32_t i = 0; i < d.catalogue->SectionCount() && i < (int32_t)d.recorded_paths.size();
       ++i) {
    const std::string& recorded = d.recorded_paths[i];
    d.catalogue->Section(i)->SetPath(PlaceBelow(dir, recorded, d.WindowsPath(recorded)));
    if (i < (int32_t)d.roots.size()) d.roots[i] = dir;
  }
}

void TRestoreEngine::SetIntoFolder(const std::string& dir) {
  TImpl& d = *impl_;
  if (d.status != TRestoreStatus::Idle) return;
  const std::vector<std::string> paths = d.IntoFolder(dir);
  for (int32_t i = 0; i < d.catalogue->SectionCount() && i < (int32_t)paths.size(); ++i) {
    d.catalogue->Section(i)->SetPath(paths[i]);
    if (i < (int32_t)d.roots.size()) d.roots[i] = dir;
  }
}

std::string TRestoreEngine::IntoFolderPath(const std::string& dir, int32_t section) const {
  const std::vector<std::string> paths = impl_->IntoFolder(dir);
  return section >= 0 && section < (int32_t)paths.size() ? paths[section] : std::string();
}

TRestoreStatus TRestoreEngine::Status() const { return impl_->status; }
TRestoreMode TRestoreEngine::Mode() const { return impl_->mode; }
const std::string& TRestoreEngine::ArchiveFileName() const { return impl_->archive_name; }
TMyBackup& TRestoreEngine::Catalogue() { return *impl_->catalogue; }
int32_t TRestoreEngine::Version() const { return impl_->header.version; }
int32_t TRestoreEngine::VolumeCount() const { return impl_->header.volume_count; }
int64_t TRestoreEngine::CatSize() const { return impl_->header.cat_size; }
int64_t TRestoreEngine::TotalLength() const { return impl_->header.total_length; }
int64_t TRestoreEngine::CatalogueEnd() const { return impl_->header.catalogue_end; }
const std::vector<std::string>& TRestoreEngine::DestinationRoots() const { return impl_->roots; }
std::vector<std::string> TRestoreEngine::LeftOutWarnings() const {
  std::vector<std::string> texts;
  for (const auto& entry : impl_->header.left_out) texts.push_back(LeftOutText(entry));
  return texts;
}
int32_t TRestoreEngine::FailedCount() const { return static_cast<int32_t>(impl_->failed.size()); }
const std::vector<TFailedFile>& TRestoreEngine::FailedFiles() const { return impl_->failed; }
int32_t TRestoreEngine::KeptNewerCount() const { return impl_->kept; }
TRestoreStatus TRestoreEngine::LastResult() const { return impl_->last_result; }

TLinkTargets TRestoreEngine::LinkTargets() const {
  if (impl_->header.version != kArchiveVersion104 || impl_->archive_name.empty()) return {};
  try {
    TArchiveReader in(impl_->archive_name);
    return TLinkTargets(in, *impl_->catalogue, impl_->header.version);
  } catch (const std::exception&) {
    return {};
  }
}

void TRestoreEngine::CloseArchive() {
  impl_->catalogue = std::make_unique<TMyBackup>();
  impl_->recorded_paths.clear();
  impl_->roots.clear();
  impl_->picks.clear();
  impl_->header.left_out.clear();
}

void TRestoreEngine::SetSelection(TEntryPicks picks) { impl_->picks = std::move(picks); }
const TEntryPicks& TRestoreEngine::Selection() const { return impl_->picks; }

// --- The run ------------------------------------------------------------------------------

void TRestoreEngine::TImpl::Run() {
  view.SetCurrentFile("");
  view.SetFileProgress(0);
  view.SetStage(T("Operação em curso..."));
  view.SetTotalProgress(0);
  stream_position = 0;
  failed.clear();
  windows_refused = false;
  ready_directory.clear();
  ready = TSafeDirectory();
  kept = 0;
  compared_line.clear();
  earlier.Clear();
  pending_links.clear();
  outside_links = 0;
  status = TRestoreStatus::Running;
  picked_read = written = restored_files = 0;
  int64_t to_read = 0;
  for (int32_t s = 0; s < catalogue->SectionCount(); ++s) {
    const TBackupSection& section = *catalogue->Section(s);
    for (int32_t f = 0; f < section.FileCount && f < static_cast<int32_t>(section.Files.size());
         ++f) {
      if (IsPicked(picks, s, f)) to_read = AddForDisplay(to_read, section.GetFile(f).StoredSize);
    }
  }
  meter.Start(to_read);
  view.SetRateText("");
  try {
    buffer.assign(kCopyChunk, 0);
    if (mode == rmVerify) {
      Verify();
    } else if (DecideAboutNewer()) {
      TLzssRun lzss;
      JoinAndRestore();
    }
  } catch (const TFileError& e) {
    // The archive could not be read on: the run ends here, as an error.
    status = TRestoreStatus::Error;
    view.ShowError(ErrorMessage(NamedForTheUser(e, archive_name, joined_name)));
  } catch (const std::exception& e) {
    status = TRestoreStatus::Error;
    view.ShowError(ErrorMessage(e));
  }
  joined_name.clear();
  ready = TSafeDirectory();
  ready_directory.clear();
  if (!failed.empty()) {
    view.ShowError(FailedText());
    if (Running()) status = TRestoreStatus::Error;
  }
  if (kept > 0) {
    view.ShowReport(CountText(kept, T("ficheiro mais recente do que a sua cópia foi mantido."),
                              T("ficheiros mais recentes do que as suas cópias foram mantidos.")));
  }
  if (Running()) {
    view.SetTotalProgress(100);
    view.SetStage("Finalizando");
    status = TRestoreStatus::Done;
  }
  buffer.clear();
  buffer.shrink_to_fit();
  view.SetRateText("");
  switch (status) {
    case TRestoreStatus::Done:
      view.SetStage("Terminado");
      // A comparison wrote nothing: its summary says so and gives its counts.
      if (!compared_line.empty()) {
        view.ShowSummary(compared_line);
      } else {
        const std::string outside = OutsideLinksText(outside_links);
        view.ShowSummary(meter.Summary(restored_files, picked_read, written, archive_name) +
                         (outside.empty() ? "" : "\n" + outside));
      }
      break;
    case TRestoreStatus::Cancelled:
      view.SetStage("Cancelado");
      break;
    default:
      view.SetStage("Erro!");
      break;
  }
  last_result = status;
  status = TRestoreStatus::Idle;
}

bool TRestoreEngine::TImpl::DecideAboutNewer() {
  newer = FindNewerFiles(*catalogue, Extended(), picks);
  keep_newer = false;
  if (newer.count == 0) return true;
  switch (view.AskReplaceNewer(newer.count, newer.examples)) {
    case TRestoreView::TNewerAnswer::Replace:
      return true;
    case TRestoreView::TNewerAnswer::Keep:
      keep_newer = true;
      return true;
    default:
      if (Running()) status = TRestoreStatus::Cancelled;
      return false;
  }
}

void TRestoreEngine::TImpl::Verify() {
  std::vector<std::string> dirs;
  for (const auto& section : catalogue->Sections) dirs.push_back(section->Path);
  TArchiveVerifier checker(view);
  verifier = &checker;
  TVerifyReport report;
  try {
    report = checker.Verify(archive_name, &dirs, &roots);
  } catch (...) {
    verifier = nullptr;
    throw;
  }
  verifier = nullptr;
  if (report.cancelled) {
    status = TRestoreStatus::Cancelled;
    return;
  }
  if (!report.problems.empty()) {
    std::string text =
        T("A verificação encontrou ") +
        CountText(static_cast<int64_t>(report.problems.size()), "problema:", "problemas:");
    // What is damaged by name first, then each problem.
    if (const std::string damaged = DamagedText(report); !damaged.empty()) {
      text += "\n" + damaged + "\n";
    }
    for (size_t i = 0; i < report.problems.size() && i < kFailedShown; ++i) {
      text += "\n" + ShownText(report.problems[i]);
    }
    if (report.problems.size() > kFailedShown)
      text += "\n(e mais " + IntToText(report.problems.size() - kFailedShown) + ")";
    view.ShowError(text);
    status = TRestoreStatus::Error;
  }
  if (report.compared) {
    compared_line = NothingWrittenText(report);
    // Without a check file, the report says that only the structure could be checked.
    const std::string structure =
        report.structure_only.empty() ? "" : report.structure_only + "\n\n";
    view.ShowReport(compared_line + "\n\n" + structure + ComparisonText(report));
  }
}

void TRestoreEngine::TImpl::JoinAndRestore() {
  std::string stream_name = archive_name;
  // Each file restored is checked against its content digest where the check file has one. It
  // is found from the first volume, read now: a diskette set's first volume may be out of the
  // drive once the others are joined.
  checks = TArchiveChecksums::Find(archive_name);
  TTempFile joined_file;
  if (VolumeLayoutOf(catalogue->Options).joined) {
    view.SetStage("Reconstruindo dados");
    joined_file = TTempFile(CreateTempFile("", "SLV"));
    joined_name = joined_file.Name();
    TByteFile joined(joined_file.Name(), TOpenMode::Create);
    const TJoinResult result = JoinVolumes(archive_name, *catalogue, header.volume_count, view,
                                           joined, buffer, [this] { return Running(); });
    joined.Close();
    if (result.outcome == TJoinResult::Missing) {
      view.ShowError(MissingVolumeText(result.volume));
      status = TRestoreStatus::Error;
    } else if (result.outcome == TJoinResult::Cancelled && Running()) {
      status = TRestoreStatus::Cancelled;
    }
    if (!Running()) return;
    stream_name = joined_file.Name();
  }
  TArchiveReader stream(stream_name);
  positioned = false;
  entry_number = 0;
  RestoreSections(stream);
  // A check file that is there but cannot be read or trusted: the files were restored unchecked.
  if (!checks.why.empty() && Running()) {
    view.ShowError(checks.why);
    status = TRestoreStatus::Error;
  }
}

void TRestoreEngine::TImpl::RestoreSections(TArchiveReader& stream) {
  const int32_t count = catalogue->SectionCount();
  opened_sections.assign(static_cast<size_t>(count), false);
  TEntryReader entries(stream, header.version);
  size_t next_left_out = 0;
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t files = catalogue->Section(i - 1)->FileCount;
    // With a selection, a section counts its chosen files; one with none stays waiting.
    bool chosen = picks.empty();
    for (int32_t j = 0; j < files && !chosen; ++j) chosen = IsPicked(picks, i - 1, j);
    view.SetSectionCounter(i, count);
    if (chosen) view.SetSectionState(i, kInProgress);
    if (files == 0 && picks.empty()) RestoreEmptySection(i);
    int32_t done = 0;
    for (int32_t j = 1; j <= files; ++j) {
      SkipLeftOut(stream, entries, next_left_out, i - 1, j - 1);
      const bool picked = IsPicked(picks, i - 1, j - 1);
      RestoreFile(i, j - 1, catalogue->Section(i - 1)->GetFile(j - 1), stream, entries, picked);
      if (!Running()) {
        if (status == TRestoreStatus::Cancelled && chosen) view.SetSectionState(i, kCancelled);
        return;
      }
      if (picked) view.SetSectionDone(i, ++done);
    }
    SkipLeftOut(stream, entries, next_left_out, i - 1, files);
    if (chosen) view.SetSectionState(i, kDone);
  }
  if (header.version == kArchiveVersion104) {
    CreateLinks();
    StampDirectories();
  }
}

void TRestoreEngine::TImpl::StampDirectories() {
  // Later sections lie below earlier ones (a walk's order): the last first, so that no
  // directory's time is changed by work inside it after it was set.
  for (int32_t i = catalogue->SectionCount() - 1; i >= 0; --i) {
    const TBackupSection& section = *catalogue->Section(i);
    if (!opened_sections[static_cast<size_t>(i)] || section.DirMode() < 0) continue;
    std::string dir = section.Path.empty() ? std::string("/") : std::string(section.Path);
    try {
      OpenSectionDirectory(i, dir).SetOwnStamp(section.DirMode(), section.DirUtcTime());
    } catch (const std::exception& e) {
      failed.push_back({dir, ReasonText(e)});
    }
  }
  ready = TSafeDirectory();  // a directory now closed to its owner's writes is not kept open
  ready_directory.clear();
}

void TRestoreEngine::TImpl::Position(TArchiveReader& stream) {
  if (positioned) return;
  // The magic that repeats after the catalogue is skipped unread.
  stream.Seek(header.catalogue_end + static_cast<int64_t>(kArchiveMagic.size()));
  positioned = true;
}

void TRestoreEngine::TImpl::SkipLeftOut(TArchiveReader& stream, TEntryReader& entries,
                                        size_t& next, int32_t section, int32_t before) {
  const std::vector<TLeftOutRecord>& left_out = header.left_out;
  while (next < left_out.size() && left_out[next].section == section &&
         left_out[next].before == before) {
    Position(stream);
    entries.Skip();
    ++entry_number;  // the check file counts every entry of the stream
    if (picks.empty()) failed.push_back({left_out[next].shown, T("nome inválido")});
    ++next;
  }
}

void TRestoreEngine::TImpl::RestoreFile(int32_t section, int32_t index, const TFileItem& item,
                                        TArchiveReader& stream, TEntryReader& entries,
                                        bool picked) {
  const size_t number = entry_number++;
  view.SetStage("Copiando");
  Position(stream);
  const int64_t entry_start = stream.Position();
  const TEntryHead head = entries.ReadHead();
  const bool link = IsLinkEntry(header.version, item.Compressed) ||
                    IsLinkEntry(header.version, head.compressed);
  if (!link && header.version == kArchiveVersion104) earlier.Add(entry_start, section - 1, index);
  const std::string& name = head.name;
  const int64_t length = head.stored_size;
  if (name != item.Name) {
    status = TRestoreStatus::Error;
    view.ShowError(T("Discrepância entre nomes de ficheiros no directório e nos dados!"));
  }
  if (picked) view.SetCurrentFile(name);
  file_bytes_read = 0;
  file_stored_size = length == 0 ? 1 : length;
  if (!Running()) return;
  // A stored size that runs past the end of the stream ends the run: nothing after it is left.
  stream.Require(length);
  const int64_t data_end = stream.Position() + length;
  if (!picked) {
    // Not chosen: read past, nothing written, nothing counted as failed.
    stream.Seek(data_end);
    stream_position = data_end;
    view.SetTotalProgress(Percent(stream_position, header.total_length));
    return;
  }

  std::string dir = catalogue->Section(section - 1)->Path;
  if (keep_newer && newer.IsNewer(section - 1, index)) {
    ++kept;  // the user's newer file stays; this copy is not restored
  } else if (!SafeName(name)) {
    failed.push_back({JoinPath(dir, name), T("nome inválido")});
  } else if (WindowsPath(dir) || dir.find('\0') != std::string::npos) {
    windows_refused = windows_refused || WindowsPath(dir);
    failed.push_back({WindowsPath(dir) ? dir + "\\" + name : JoinPath(dir, name),
                      T("sem destino neste sistema")});
  } else {
    if (dir.empty()) dir = "/";
    try {
      if (link) {
        TakeLink(section, item, stream, entries, head, dir,
                 checks.Content(number, section - 1, item.Name));
      } else {
        WriteEntry(OpenSectionDirectory(section - 1, dir), name, item, stream, entries, head,
                   checks.Content(number, section - 1, item.Name));
        written = AddForDisplay(written, item.Size);  // checked: the file holds Size bytes
        earlier.MarkWritten(entry_start);
      }
    } catch (const std::exception& e) {
      if (entries.StreamFailed()) throw;
      failed.push_back({JoinPath(dir, name), ReasonText(e)});
    }
  }
  stream.Seek(data_end);
  stream_position = data_end;
  view.SetTotalProgress(Percent(stream_position, header.total_length));
}

void TRestoreEngine::TImpl::RestoreEmptySection(int32_t section) {
  std::string dir = catalogue->Section(section - 1)->Path;
  if (WindowsPath(dir) || dir.find('\0') != std::string::npos) {
    windows_refused = windows_refused || WindowsPath(dir);
    failed.push_back({dir, T("sem destino neste sistema")});
    return;
  }
  if (dir.empty()) dir = "/";
  try {
    OpenSectionDirectory(section - 1, dir);
  } catch (const std::exception& e) {
    failed.push_back({dir, e.what()});
  }
}

const TSafeDirectory& TRestoreEngine::TImpl::OpenSectionDirectory(int32_t section,
                                                                   const std::string& dir) {
  if (section >= 0 && static_cast<size_t>(section) < opened_sections.size()) {
    opened_sections[static_cast<size_t>(section)] = true;
  }
  if (ready.IsOpen() && dir == ready_directory) return ready;
  ready = TSafeDirectory();
  ready_directory.clear();
  ready = OpenDirectory(section, dir);
  ready_directory = dir;
  return ready;
}

TSafeDirectory TRestoreEngine::TImpl::OpenDirectory(int32_t section, const std::string& dir) const {
  std::string root = section < static_cast<int32_t>(roots.size()) ? roots[section] : "";
  std::string rest;
  if (root.empty() || !PathBelow(dir, root, rest, false)) {
    root = dir;  // in place: the section's own directory is where the user's choice ends
    rest.clear();
  }
  if (!DirectoryExists(root)) MakePath(root);
  return TSafeDirectory(root, rest, true);
}

void TRestoreEngine::TImpl::WriteEntry(const TSafeDirectory& dir, const std::string& name,
                                       const TFileItem& item, TArchiveReader& stream,
                                       TEntryReader& entries, const TEntryHead& head,
                                       const TDigest* expected) {
  auto block_read = [&](int32_t want) {
    file_bytes_read += want;
    picked_read += want;
    stream_position = stream.Position();
    if (const auto rate = meter.Advance(picked_read)) view.SetRateText(*rate);
    if (view.DetailsShown()) view.SetFileProgress(Percent(file_bytes_read, file_stored_size));
    view.SetTotalProgress(Percent(stream_position, header.total_length));
    view.ProcessEvents();
  };
  TRestoredStamp stamp;
  stamp.dos_time = item.Time;
  if (Extended()) {
    if (item.Mode >= 0) stamp.mode = item.Mode & kPermissionBits;
    stamp.has_utc_time = true;
    stamp.utc_time = item.UtcTime;
  }
  ExpandIntoFile(dir, name, stamp, [&](const WriteBlockProc& sink) {
    if (expected == nullptr) {
      entries.Expand(head, item, sink, block_read);
      return;
    }
    TStreamHash content;
    entries.Expand(
        head, item,
        [&](const uint8_t* block, int32_t count) {
          content.Update(block, static_cast<size_t>(count));
          sink(block, count);
        },
        block_read);
    if (content.Digest() != *expected) {
      throw TSalvorError(T("o conteúdo não confere com o código de verificação"));
    }
  });
  ++restored_files;
}

std::string TRestoreEngine::TImpl::FailedText() const {
  const size_t n = failed.size();
  std::string text =
      T("Não foi possível repor ") + CountText(static_cast<int64_t>(n), "ficheiro:", "ficheiros:");
  for (size_t i = 0; i < n && i < kFailedShown; ++i) {
    text += "\n" + ShownText(failed[i].name) + " (" + failed[i].reason + ")";
  }
  if (n > kFailedShown)
    text += "\n(e mais " + IntToText(static_cast<int64_t>(n - kFailedShown)) + ")";
  if (windows_refused) {
    text +=
        T("\nSecções gravadas em Windows não têm lugar neste sistema: escolha um destino "
          "(\"Mudar destino\" ou --target).");
  }
  return text;
}

// --- Links (full format) ------------------------------------------------------------------

void TRestoreEngine::TImpl::TakeLink(int32_t section, const TFileItem& item,
                                     TArchiveReader& stream, TEntryReader& entries,
                                     const TEntryHead& head, const std::string& dir,
                                     const TDigest* expected) {
  const TLinkEntry link = ReadLinkEntry(stream, head, item);
  if (expected != nullptr) {
    const std::string bytes =
        link.kind == kSymbolicLink ? link.target : HardLinkBytes(link.reference);
    TStreamHash content;
    content.Update(bytes.data(), bytes.size());
    if (content.Digest() != *expected) {
      throw TSalvorError(T("o conteúdo não confere com o código de verificação"));
    }
  }
  TPendingLink pending;
  pending.section = section - 1;
  pending.dir = dir;
  pending.name = head.name;
  if (link.kind == kSymbolicLink) {
    pending.target = link.target;
    pending.utc_time = item.UtcTime;
    pending_links.push_back(std::move(pending));
    return;
  }
  const TEarlierEntries::TPlace place = earlier.Referred(link.reference);
  const TBackupSection& source = *catalogue->Section(place.section);
  const TFileItem content = source.GetFile(place.file);
  if (place.written) {
    pending.symbolic = false;
    pending.source_section = place.section;
    pending.source_dir = source.Path.empty() ? std::string("/") : std::string(source.Path);
    pending.source_name = content.Name;
    pending_links.push_back(std::move(pending));
    return;
  }
  // The file was not restored under its first name by this run: this name gets a copy of it.
  stream.Seek(link.reference);
  const TEntryHead source_head = entries.ReadHead();
  if (source_head.name != content.Name || !SafeName(content.Name)) {
    throw TLinkEntryError(T("a ligação não refere um ficheiro anterior deste arquivo"));
  }
  WriteEntry(OpenSectionDirectory(section - 1, dir), head.name, content, stream, entries,
             source_head, nullptr);
  written = AddForDisplay(written, content.Size);
}

void TRestoreEngine::TImpl::CreateLinks() {
  if (pending_links.empty() || !Running()) return;
  // The restored tree: the directories of the sections, where they were placed.
  std::vector<std::string> tree;
  for (int32_t i = 0; i < catalogue->SectionCount(); ++i) {
    const std::string path = catalogue->Section(i)->Path;
    tree.push_back(path.empty() ? std::string("/") : path);
  }
  view.SetStage(T("Criando ligações"));
  // The links made so far: a section directory of the archive, whose own name a restore in place
  // follows, is never reached through one of them.
  std::vector<std::string> made;
  auto through_made = [&made](const std::string& dir) {
    for (const std::string& link : made) {
      if (dir == link || (dir.size() > link.size() && dir.compare(0, link.size(), link) == 0 &&
                          dir[link.size()] == kPathSeparator)) {
        throw TLinkInPathError(link);
      }
    }
  };
  for (const TPendingLink& link : pending_links) {
    const std::string path = JoinPath(link.dir, link.name);
    view.SetCurrentFile(link.name);
    try {
      through_made(link.dir);
      if (!link.symbolic) through_made(link.source_dir);
      TSafeDirectory source;
      if (!link.symbolic) source = OpenDirectory(link.source_section, link.source_dir);
      const TSafeDirectory& dir = OpenSectionDirectory(link.section, link.dir);
      if (dir.IsDirectoryEntry(link.name)) {
        failed.push_back({path, T("a ligação substituiria uma pasta")});
        continue;
      }
      if (link.symbolic) {
        dir.MakeSymbolicLink(link.name, link.target);
        dir.SetEntryTime(link.name, link.utc_time);
        made.push_back(path);
        if (LinkPointsOutside(link.dir, link.target, tree)) ++outside_links;
      } else {
        dir.MakeHardLink(source, link.source_name, link.name);
      }
      ++restored_files;
    } catch (const std::exception& e) {
      failed.push_back({path, ReasonText(e)});
    }
    view.ProcessEvents();
  }
  pending_links.clear();
}

}  // namespace salvor
