// The restore engine: catalogue loading, volume joining and the walk over a run's entries.
#include "restore/TRestoreEngine.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "archive/KeptHolders.h"
#include "archive/ArchiveFormat.h"
#include "archive/ArchiveLength.h"
#include "archive/EntryHead.h"
#include "archive/LinkEntries.h"
#include "archive/VolumeJoiner.h"
#include "archive/VolumeLayout.h"
#include "compression/LZSS32.h"
#include "platform/Cp1252.h"
#include "platform/ErrorExplanation.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "restore/TRestoreEngineImpl.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string restore_run::ReasonText(const std::exception& e) {
  const std::string explanation = ExplainError(e);
  // With no explanation for the error, the reason is the exception's own text.
  return explanation.empty() ? e.what() : explanation + " " + e.what();
}

using namespace restore_run;

namespace {

// Releases the codec's buffers however the run ends.
struct TLzssRun {
  TLzssRun() { LzssStartup(); }
  ~TLzssRun() { LzssShutdown(); }
};

}  // namespace

TRestoreEngine::TRestoreEngine(TRestoreView& view) : impl_(std::make_unique<TImpl>(view)) {}
TRestoreEngine::~TRestoreEngine() = default;

bool TRestoreEngine::OpenArchive(const std::string& file_name, TRestoreMode mode) {
  TImpl& d = *impl_;
  d.archive_name = file_name;
  d.mode = mode;
  // Everything tied to the previous archive is dropped before the new one is read, including the
  // selection and the destination roots.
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
    // For an unrecognised file, only the catalogue end is taken from what was read, and no
    // left-out warnings remain.
    d.header.catalogue_end = header.catalogue_end;
    d.header.left_out.clear();
  }
  for (const auto& section : d.catalogue->Sections) d.recorded_paths.push_back(section->Path);
  // One root per section; an empty root restores the section in its recorded place.
  d.roots.assign(d.recorded_paths.size(), "");
  if (recognised) CheckComplete(file_name, *d.catalogue, d.header);
  return recognised;
}

void TRestoreEngine::Execute() { impl_->Run(); }

void TRestoreEngine::RequestCancel() {
  // A cancel only counts during a run. During a verify run it also reaches the verifier that is
  // working.
  if (impl_->status != TRestoreStatus::Running) return;
  impl_->status = TRestoreStatus::Cancelled;
  if (impl_->verifier) impl_->verifier->RequestCancel();
}

void TRestoreEngine::SetMode(TRestoreMode mode) {
  // The mode cannot change while a run is under way.
  if (impl_->status == TRestoreStatus::Idle) impl_->mode = mode;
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
  // No link targets when the version is not full, no archive is open, or reading fails.
  if (!IsFullVersion(impl_->header.version) || impl_->archive_name.empty()) return {};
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
  // Every count and list of the run is reset, so a second Execute does not carry the first one's
  // results.
  view.SetCurrentFile("");
  view.SetFileProgress(0);
  view.SetStage(Tr("TRestoreEngine", "Operação em curso..."));
  view.SetTotalProgress(0);
  stream_position = 0;
  failed.clear();
  windows_refused = false;
  ready_directory.clear();
  ready.reset();
  pending_paths.clear();
  kept = 0;
  compared_line.clear();
  earlier.Clear();
  pending_links.clear();
  written_at.clear();
  hard_links = false;
  missing_volumes.clear();
  outside_links = 0;
  status = TRestoreStatus::Running;
  picked_read = written = restored_files = 0;
  picked_size = picked_done = 0;
  int64_t to_read = 0;
  for (int32_t s = 0; s < catalogue->SectionCount(); ++s) {
    const TBackupSection& section = *catalogue->Section(s);
    // Bounded by both FileCount and Files.size(), so a catalogue that records more files than it
    // holds is not read past its end.
    for (int32_t f = 0; f < section.FileCount && f < static_cast<int32_t>(section.Files.size());
         ++f) {
      const TFileItem item = section.GetFile(f);
      if (IsPicked(picks, s, f)) {
        // to_read sums stored sizes for the rate meter; picked_size sums expanded sizes for the
        // progress of holding versions.
        to_read = AddForDisplay(to_read, item.StoredSize);
        picked_size = AddForDisplay(picked_size, item.Size);
      }
      // Any hard link in a full-version archive sets this, whether the file is picked or not.
      hard_links = hard_links || (IsFullVersion(header.version) &&
                                  item.Compressed == kHardLink);
    }
  }
  meter.Start(to_read);
  view.SetRateText("");
  try {
    buffer.assign(kCopyChunk, 0);
    if (mode == rmVerify) {
      Verify();
    } else if (DecideAboutNewer()) {
      // The codec is started only for a restore or comparison, and released when the join ends,
      // whether it returns or throws.
      TLzssRun lzss;
      JoinAndRestore();
    }
  } catch (const TFileError& e) {
    // The archive could not be read on: the run ends here, as an error.
    status = TRestoreStatus::Error;
    // A read error of the archive names either the archive or the joined temporary file, whichever
    // was being read.
    view.ShowError(ErrorMessage(NamedForTheUser(e, archive_name, joined_name)));
  } catch (const std::exception& e) {
    status = TRestoreStatus::Error;
    view.ShowError(ErrorMessage(e));
  }
  joined_name.clear();
  ready.reset();
  ready_directory.clear();
  if (!failed.empty() || !missing_volumes.empty()) {
    view.ShowError(FailedText());
    // Failed files or missing volumes turn a run that is still running into an error; a cancelled
    // run stays cancelled.
    if (Running()) status = TRestoreStatus::Error;
  }
  if (kept > 0) {
    view.ShowReport(CountText(
        kept, Tr("TRestoreEngine", "ficheiro mais recente do que a sua cópia foi mantido."),
        Tr("TRestoreEngine", "ficheiros mais recentes do que as suas cópias foram mantidos.")));
  }
  // Only a run that is still running reaches Done.
  if (Running()) {
    view.SetTotalProgress(100);
    view.SetStage(Tr("TRestoreEngine", "Finalizando"));
    status = TRestoreStatus::Done;
  }
  buffer.clear();
  buffer.shrink_to_fit();
  view.SetRateText("");
  // The final stages go as they are: the terminal tells them by their text, and the window shows
  // them in the chosen language (Tr with this context).
  switch (status) {
    case TRestoreStatus::Done:
      view.SetStage(TrNoop("TRestoreEngine", "Terminado"));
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
      view.SetStage(TrNoop("TRestoreEngine", "Cancelado"));
      // A restore cancelled after it wrote files says how many, and where.
      if (mode == rmRestore && restored_files > 0) view.ShowReport(CancelledText());
      break;
    default:
      view.SetStage(TrNoop("TRestoreEngine", "Erro!"));
      break;
  }
  // The outcome is kept for LastResult, and status goes back to Idle so that SetMode and another
  // run are possible.
  last_result = status;
  status = TRestoreStatus::Idle;
}

bool TRestoreEngine::TImpl::DecideAboutNewer() {
  // The user is asked only when a picked file in the destination is newer than its copy. Any
  // answer other than Replace or Keep cancels the run, and false keeps the restore from starting.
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
  // The verifier is reachable by RequestCancel only while it works. The pointer is cleared on both
  // the normal and the exception path, since the checker is a local.
  verifier = &checker;
  TVerifyReport report;
  try {
    report = checker.Verify(archive_name, &dirs, &roots);
  } catch (...) {
    verifier = nullptr;
    throw;
  }
  verifier = nullptr;
  // A cancelled check reports nothing of what it had found.
  if (report.cancelled) {
    status = TRestoreStatus::Cancelled;
    return;
  }
  if (!report.problems.empty()) {
    std::string text =
        Fill(Tr("TRestoreEngine", "A verificação encontrou %1"),
             CountText(static_cast<int64_t>(report.problems.size()),
                       Tr("TRestoreEngine", "problema:"), Tr("TRestoreEngine", "problemas:")));
    // What is damaged by name first, then each problem.
    if (const std::string damaged = DamagedText(report); !damaged.empty()) {
      text += "\n" + damaged + "\n";
    }
    // At most kFailedShown problems are listed; the rest are only counted.
    for (size_t i = 0; i < report.problems.size() && i < kFailedShown; ++i) {
      text += "\n" + ShownText(report.problems[i]);
    }
    if (report.problems.size() > kFailedShown) {
      text +=
          "\n" + Fill(Tr("TRestoreEngine", "(e mais %1)"),
                      GroupedCount(static_cast<int64_t>(report.problems.size() - kFailedShown)));
    }
    view.ShowError(text);
    status = TRestoreStatus::Error;
  }
  if (report.compared) {
    // compared_line replaces the meter's summary when Run ends as Done.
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
  // An encrypted set's volumes are read in place: its reader opens them beside the first.
  if (VolumeLayoutOf(catalogue->Options).joined && !checks.sealed) {
    view.SetStage(TrNoop("TRestoreEngine", "Reconstruindo dados"));  // as it is: see Run
    joined_file = TTempFile(CreateTempFile("", "SLV"));
    joined_name = joined_file.Name();
    TByteFile joined(joined_file.Name(), TOpenMode::Create);
    // A missing hard-disk volume takes only the files whose bytes lie in it.
    TJoinResult result = JoinVolumes(archive_name, *catalogue, header.volume_count, view, joined,
                                     buffer, [this] { return Running(); }, true);
    joined.Close();
    // A whole volume that is missing ends the run as an error. Volumes missing only in part go to
    // missing_volumes, and only the files in them fail.
    if (result.outcome == TJoinResult::Missing) {
      view.ShowError(MissingVolumeText(result.volume, result.name));
      status = TRestoreStatus::Error;
    } else if (result.outcome == TJoinResult::Cancelled && Running()) {
      status = TRestoreStatus::Cancelled;
    }
    // A cancelled join or a missing volume stops here, before any file is read.
    if (!Running()) return;
    missing_volumes = std::move(result.missing);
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
  // Marks which sections this run wrote into; CancelledText names their destinations.
  opened_sections.assign(static_cast<size_t>(catalogue->SectionCount()), false);
  TEntryReader entries(stream, header.version, &header.properties);
  // A version that holds only what changed reads the other contents from the earlier sets.
  std::unique_ptr<TKeptHolders> holders;
  if (IsHoldingVersion(header.version)) {
    holders = std::make_unique<TKeptHolders>(archive_name, header.properties.holders);
    entries.SetHolders(holders.get());
  }
  // The writers live only for this walk. Their pending outcomes are collected on both paths before
  // they are destroyed, so no written file goes uncounted before an exception passes on.
  writers = std::make_unique<TFileWriters>(kWriterThreads, kWrittenAsideInFlight);
  bool whole = false;
  try {
    whole = RestoreEveryFile(stream, entries);
  } catch (...) {
    FinishWrites();
    writers.reset();
    throw;
  }
  FinishWrites();
  writers.reset();
  // Links and directory stamps come only after every file was walked without a stop.
  if (whole && IsFullVersion(header.version)) {
    CreateLinks(stream, entries);
    StampDirectories();
  }
}

bool TRestoreEngine::TImpl::RestoreEveryFile(TArchiveReader& stream, TEntryReader& entries) {
  const int32_t count = catalogue->SectionCount();
  size_t next_left_out = 0;
  // Sections are counted from 1 for the view; the catalogue's index is i - 1.
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t files = catalogue->Section(i - 1)->FileCount;
    // With a selection, a section counts its chosen files; one with none stays waiting.
    bool chosen = picks.empty();
    for (int32_t j = 0; j < files && !chosen; ++j) chosen = IsPicked(picks, i - 1, j);
    view.SetSectionCounter(i, count);
    if (chosen) view.SetSectionState(i, kInProgress);
    // An empty section is restored only when nothing is selected.
    if (files == 0 && picks.empty()) RestoreEmptySection(i);
    int32_t done = 0;
    for (int32_t j = 1; j <= files; ++j) {
      // Left-out entries recorded before file j - 1 are passed before it; those after the last
      // file are passed after the loop.
      SkipLeftOut(stream, entries, next_left_out, i - 1, j - 1);
      const bool picked = IsPicked(picks, i - 1, j - 1);
      RestoreFile(i, j - 1, catalogue->Section(i - 1)->GetFile(j - 1), stream, entries, picked);
      // A cancel or an error stops the walk and leaves the remaining sections unwalked.
      if (!Running()) {
        if (status == TRestoreStatus::Cancelled && chosen) view.SetSectionState(i, kCancelled);
        return false;
      }
      if (picked) view.SetSectionDone(i, ++done);
    }
    SkipLeftOut(stream, entries, next_left_out, i - 1, files);
    if (chosen) view.SetSectionState(i, kDone);
  }
  return true;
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
  // Records are consumed in order through next, so they must be sorted by section and position; a
  // record out of that order is never reached.
  while (next < left_out.size() && left_out[next].section == section &&
         left_out[next].before == before) {
    Position(stream);
    // With volumes missing, the next entry is found by its DataPos: this one is not read.
    if (missing_volumes.empty()) entries.Skip();
    ++entry_number;  // the check file counts every entry of the stream
    // Left-out names count as failed only when nothing is selected.
    if (picks.empty())
      failed.push_back({left_out[next].shown, Tr("TRestoreEngine", "nome inválido")});
    ++next;
  }
}

void TRestoreEngine::TImpl::RestoreFile(int32_t section, int32_t index, const TFileItem& item,
                                        TArchiveReader& stream, TEntryReader& entries,
                                        bool picked) {
  // The number is taken before any early return, so every catalogued file, even one passed for a
  // missing volume, keeps entry_number in step with the check file.
  const size_t number = entry_number++;
  view.SetStage(Tr("TRestoreEngine", "Copiando"));
  Position(stream);
  // A 107 file held by an earlier set has no entry: its bytes are read from that set.
  const bool no_entry = HasNoEntry(header.version, item);
  if (!no_entry && !missing_volumes.empty() && PassMissing(section, index, item, stream, picked)) {
    return;
  }
  const int64_t entry_start = no_entry ? -1 : stream.Position();
  const TContentRecord held =
      no_entry && number < header.contents.size() ? header.contents[number] : TContentRecord{};
  const TEntryHead head =
      no_entry ? HeldHead(item, held.holder, held.holder_pos) : entries.ReadHead();
  // Either the catalogue or the entry head can mark a file as a link.
  const bool link = IsLinkEntry(header.version, item.Compressed) ||
                    IsLinkEntry(header.version, head.compressed);
  if (!link && !no_entry && IsFullVersion(header.version)) {
    // Non-link entries are recorded by their start, so a later hard link can find its file; the
    // section index is zero-based.
    earlier.Add(entry_start, section - 1, index);
  }
  const std::string& name = head.name;
  const int64_t length = head.stored_size;
  // A name mismatch makes the run an error; the check of Running below then ends this file and the
  // walk.
  if (name != item.Name) {
    status = TRestoreStatus::Error;
    view.ShowError(
        Tr("TRestoreEngine", "Discrepância entre nomes de ficheiros no directório e nos dados!"));
  }
  if (picked) view.SetCurrentFile(name);
  file_bytes_read = 0;
  // Kept at least 1, so an empty entry never gives a size of zero.
  file_stored_size = length == 0 ? 1 : length;
  if (!Running()) return;
  // A stored size that runs past the end of the stream ends the run: nothing after it is left.
  stream.Require(length);
  const int64_t data_end = stream.Position() + length;
  if (!picked) {
    // Not chosen: read past, nothing written, nothing counted as failed.
    stream.Seek(data_end);
    stream_position = data_end;
    view.SetTotalProgress(TotalPercent());
    return;
  }

  std::string dir = catalogue->Section(section - 1)->Path;
  // Checked in this order: a newer file kept, then an unsafe name, then a Windows folder or a NUL
  // in the folder. Each of the last two records a failure and writes nothing.
  if (keep_newer && newer.IsNewer(section - 1, index)) {
    ++kept;  // the user's newer file stays; this copy is not restored
  } else if (!SafeName(name)) {
    failed.push_back({JoinPath(dir, name), Tr("TRestoreEngine", "nome inválido")});
  } else if (WindowsPath(dir) || dir.find('\0') != std::string::npos) {
    windows_refused = windows_refused || WindowsPath(dir);
    failed.push_back({WindowsPath(dir) ? dir + "\\" + name : JoinPath(dir, name),
                      Tr("TRestoreEngine", "sem destino neste sistema")});
  } else {
    // An empty section path means the root folder.
    if (dir.empty()) dir = "/";
    const std::string path = JoinPath(dir, name);
    try {
      // Null when the check file has no digest for this entry.
      const TDigest* expected = checks.Content(number, section - 1, item.Name);
      if (link) {
        // A hard link asks whether its file was written; any link's name comes after a file of
        // the same name written before it.
        if (item.Compressed == kHardLink || head.compressed == kHardLink) FinishWrites();
        WaitForPath(path);
        TakeLink(section, item, stream, entries, head, dir, expected);
      } else {
        WaitForPath(path);
        const TSafeDirectory& target = OpenSectionDirectory(section - 1, dir);
        // Files of known size up to kWrittenAside go to the writer threads; larger ones, or ones
        // of negative size, are written here and counted at once.
        if (item.Size >= 0 && item.Size <= kWrittenAside) {
          WriteAside(path, item, stream, entries, head, expected, entry_start);
        } else {
          WriteEntry(target, name, item, stream, entries, head, expected);
          CountWritten(path, entry_start, item.Size);
        }
      }
    } catch (const std::exception& e) {
      // A failure of the archive stream ends the run. Any other error fails only this file, and
      // the walk goes on.
      if (entries.StreamFailed()) throw;
      failed.push_back({path, ReasonText(e)});
    }
  }
  // The next entry is always found from the stored size, however much of this one was consumed.
  stream.Seek(data_end);
  stream_position = data_end;
  picked_done = AddForDisplay(picked_done, item.Size);
  view.SetTotalProgress(TotalPercent());
}

int32_t TRestoreEngine::TImpl::TotalPercent() const {
  // A holding version's stream does not hold every content, so its progress goes by the expanded
  // sizes of picked files.
  if (IsHoldingVersion(header.version)) return Percent(picked_done, picked_size);
  return Percent(stream_position, header.total_length);
}

// Gives the end of a file's entry, or the largest int64_t when the head length throws or the sum
// would overflow. For example, data_pos 1000, head 40 and stored size 500 give 1540.
int64_t TRestoreEngine::TImpl::EntryEnd(int64_t data_pos, const TFileItem& item) const {
  constexpr int64_t kLast = std::numeric_limits<int64_t>::max();
  int64_t head = 0;
  try {
    head = EntryHeadLength(header.version, item);
  } catch (const std::exception&) {
    return kLast;  // a name its own version cannot hold: no entry of it reads
  }
  if (data_pos < 0 || item.StoredSize < 0 || item.StoredSize > kLast - head ||
      data_pos > kLast - head - item.StoredSize) {
    return kLast;
  }
  return data_pos + head + item.StoredSize;
}

bool TRestoreEngine::TImpl::PassMissing(int32_t section, int32_t index, const TFileItem& item,
                                        TArchiveReader& stream, bool picked) {
  // The file is passed only when its entry reaches into a missing volume; otherwise the stream is
  // put at its DataPos and read as usual.
  const TMissingVolume* volume =
      MissingVolumeIn(missing_volumes, item.DataPos, EntryEnd(item.DataPos, item));
  if (volume == nullptr) {
    stream.Seek(item.DataPos);
    return false;
  }
  // A hard link to it finds it among the earlier entries, and says where it is.
  if (IsFullVersion(header.version) && !IsLinkEntry(header.version, item.Compressed)) {
    earlier.Add(item.DataPos, section - 1, index);
  }
  // Only a picked file counts as failed.
  if (picked) {
    const std::string& dir = catalogue->Section(section - 1)->Path;
    failed.push_back({JoinPath(dir.empty() ? std::string("/") : dir, item.Name),
                      MissingPartText(*volume)});
  }
  return true;
}

std::string TRestoreEngine::TImpl::CancelledText() const {
  // The destination folders of the sections this run wrote into; "" restores in place.
  std::vector<std::string> places;
  // Bounded by both sizes, so the two lists need not be the same length.
  for (size_t i = 0; i < opened_sections.size() && i < roots.size(); ++i) {
    if (!opened_sections[i]) continue;
    const std::string place = roots[i].empty()
                                  ? Tr("TRestoreEngine", "nos seus lugares")
                                  : Fill(Tr("TRestoreEngine", "em %1"), ShownText(roots[i]));
    // Sections sharing a destination name it once.
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  std::string where;
  // Three places give " A, B e C"; one place gives " A". The connector before the last place is
  // translated.
  for (size_t i = 0; i < places.size(); ++i) {
    where += (i == 0                   ? " "
              : i + 1 == places.size() ? Tr("TRestoreEngine", " e ")
                                       : ", ") +
             places[i];
  }
  const std::string files = CountText(restored_files, Tr("TRestoreEngine", "ficheiro"),
                                      Tr("TRestoreEngine", "ficheiros"));
  // The singular form is used only when exactly one file was restored.
  return Fill(restored_files == 1
                  ? Tr("TRestoreEngine", "Antes de cancelar, já tinha sido reposto %1%2.")
                  : Tr("TRestoreEngine", "Antes de cancelar, já tinham sido repostos %1%2."),
              files, where);
}

std::string TRestoreEngine::TImpl::FailedText() const {
  const size_t n = failed.size();
  std::string text;
  // Each missing volume comes first, with the count of files taken from the others. With no failed
  // files, that text is the whole report.
  if (!missing_volumes.empty()) {
    for (const TMissingVolume& volume : missing_volumes) {
      text += MissingVolumeText(volume.volume, volume.name) + "\n";
    }
    text +=
        CountText(restored_files, Tr("TRestoreEngine", "ficheiro dos outros volumes foi reposto."),
                  Tr("TRestoreEngine", "ficheiros dos outros volumes foram repostos."));
    if (n == 0) return text;
    text += "\n";
  }
  text += Fill(Tr("TRestoreEngine", "Não foi possível repor %1"),
               CountText(static_cast<int64_t>(n), Tr("TRestoreEngine", "ficheiro:"),
                         Tr("TRestoreEngine", "ficheiros:")));
  for (size_t i = 0; i < n && i < kFailedShown; ++i) {
    text += "\n" + ShownText(failed[i].name) + " (" + failed[i].reason + ")";
  }
  if (n > kFailedShown) {
    text += "\n" + Fill(Tr("TRestoreEngine", "(e mais %1)"),
                        GroupedCount(static_cast<int64_t>(n - kFailedShown)));
  }
  // The note on sections written on Windows is added once, after the list.
  if (windows_refused) {
    text += Tr("TRestoreEngine",
               "\nSecções gravadas em Windows não têm lugar neste sistema: escolha um destino "
               "(\"Mudar destino\" ou --target).");
  }
  return text;
}

}  // namespace salvor
