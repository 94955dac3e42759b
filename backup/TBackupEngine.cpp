#include "backup/TBackupEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "archive/ArchiveVersion.h"
#include "archive/BackupChecks.h"
#include "archive/DestinationTemp.h"
#include "archive/EntryHead.h"
#include "archive/SetCommit.h"
#include "archive/SetManifest.h"
#include "archive/SetProperties.h"
#include "archive/StreamSealer.h"
#include "archive/VolumeLayout.h"
#include "backup/DestinationPlace.h"
#include "backup/RunStages.h"
#include "backup/SetDictionary.h"
#include "backup/TBackupEngineImpl.h"
#include "definitions/Backunit.h"
#include "definitions/CompressionLevel.h"
#include "definitions/WalkReport.h"
#include "integrity/RecoveryFile.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "platform/MemoryUse.h"
#include "routines/TRunMeter.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

int32_t AddSize(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
    throw TOverflowError(
        Tr("TBackupEngine",
           "A cópia ultrapassa 2,147,483,647 bytes, o maior tamanho que um arquivo pode ter."));
  }
  return static_cast<int32_t>(sum);
}

int64_t AddStreamSize(int64_t a, int64_t b, int32_t version) {
  if (!IsExtendedVersion(version)) return AddSize(static_cast<int32_t>(a), b);
  if (b > std::numeric_limits<int64_t>::max() - a) throw TOverflowError();
  return a + b;
}

namespace {

// The most of its catalogue an encrypted set of one file holds in memory while it is sealed as
// written (a full format without versions puts its whole catalogue first).
constexpr int64_t kCatalogueHeldWhileSealing = int64_t{16} << 20;

// trunc(done / (whole / 100)) in floating point, a whole of 0 taken as 1, kept within 0..100.
int32_t Percent(int64_t done, int64_t whole) {
  const double divisor = static_cast<double>(whole == 0 ? 1 : whole) / 100.0;
  const double value = std::trunc(static_cast<double>(done) / divisor);
  return static_cast<int32_t>(std::clamp(value, 0.0, 100.0));
}

// The number of compression jobs for a wish of 0 (one per core) or more.
int32_t JobCount(int32_t wanted) {
  if (wanted > 0) return wanted;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int32_t>(std::min(cores, 64u));
}

}  // namespace

TBackupRunFiles::~TBackupRunFiles() {
  // The jobs stop before anything they write to goes; files close before their temporary names
  // are deleted (members go in reverse order).
  jobs.reset();
  writer.reset();
}

// --- The engine's interface -----------------------------------------------------------------

TBackupEngine::TBackupEngine(TBackupView& view) : impl_(std::make_unique<TImpl>(view)) {}

TBackupEngine::~TBackupEngine() = default;

bool TBackupEngine::Open(const std::string& definition_file) {
  if (!FileExists(definition_file)) return false;
  impl_->definition = std::make_unique<TMyBackup>();
  impl_->definition_file = definition_file;
  impl_->completed = false;
  return true;
}

void TBackupEngine::PrepareList() { impl_->PrepareList(); }

void TBackupEngine::Run() {
  TImpl& d = *impl_;
  if (d.status != TBackupStatus::Idle || !d.definition) return;
  d.status = TBackupStatus::Running;
  d.stop_now = false;
  d.cutter.number = 1;
  d.view.SetGroupText(ShownStage(kGroupRunning));
  d.view.SetCurrentFile("");
  d.view.SetFileProgress(0);
  d.view.SetRunning(true);
  d.disk_full_detail.clear();
  d.free_at_start = -1;
  d.replaced_unkept = false;
  try {
    d.RunSteps();
  } catch (const TRunStopped&) {
    // The status says Cancelled: the clean-up below ends the run as such.
  } catch (const TFileError& error) {
    // The user never chose the run's temporary names: the error names the file they stand for.
    const std::string known = d.KnownName(error.FileName());
    if (error.Code() == kErrDiskFull) {
      const int64_t still = std::max<int64_t>(0, d.progress.overall_size - d.progress.bytes_read);
      d.disk_full_detail =
          d.free_at_start >= 0
              ? Fill(Tr("TBackupEngine",
                        "A cópia precisava ainda de cerca de %1; o destino tinha %2 livres."),
                     MegabytesText(still), MegabytesText(d.free_at_start))
              : Fill(Tr("TBackupEngine", "A cópia precisava ainda de cerca de %1."),
                     MegabytesText(still));
    }
    d.status = TBackupStatus::Idle;
    d.Cleanup(true);
    if (known == error.FileName()) throw;
    // The system's reason goes with it (a read-only disk is not a refused permission).
    throw TFileError(error.Code(), known, error.OsError());
  } catch (...) {
    d.status = TBackupStatus::Idle;
    d.Cleanup(true);
    throw;
  }
  d.Cleanup(false);
}

std::string TBackupEngine::DiskFullDetail() const { return impl_->disk_full_detail; }

void TBackupEngine::RequestCancel() {
  if (impl_->status == TBackupStatus::Running) impl_->status = TBackupStatus::Cancelled;
}

void TBackupEngine::RequestStop() {
  if (impl_->status != TBackupStatus::Running) return;
  impl_->status = TBackupStatus::Cancelled;
  impl_->stop_now = true;
}

std::string TBackupEngine::FirstVolumeName() const {
  return impl_->definition ? impl_->VolumeName(1) : std::string();
}

void TBackupEngine::Close() { impl_->definition.reset(); }

void TBackupEngine::SetJobs(int32_t jobs) { impl_->jobs_wanted = std::max(jobs, 0); }

void TBackupEngine::SetReread(bool reread) { impl_->reread = reread; }

void TBackupEngine::SetHistoryClock(std::function<int64_t()> now, TCalendar calendar) {
  impl_->clock = std::move(now);
  impl_->calendar = std::move(calendar);
}

TBackupStatus TBackupEngine::Status() const { return impl_->status; }

bool TBackupEngine::Completed() const { return impl_->completed; }

bool TBackupEngine::HiddenNotEnteredIsNew() const { return impl_->hidden_new; }

bool TBackupEngine::EarlierSetsIntact() const { return !impl_->replaced_unkept; }

const TMyBackup* TBackupEngine::Definition() const { return impl_->definition.get(); }

// --- The run --------------------------------------------------------------------------------

void TBackupEngine::TImpl::PrepareList() {
  if (!definition) return;
  definition->Load(definition_file);
  // A second run of the label in the destination is refused before anything is touched there:
  // what the first one is writing (its temporaries, its commit's journal) is not a killed run's.
  if (Running() && !run_lock) {
    read_back.clear();
    run_lock = std::make_unique<TDestinationLock>(DestinationDirectory(), definition->Label,
                                                  definition_file);
  }
  if (Running() && !IsDisketteDestination(*definition)) {
    // What a killed run of this label left goes before the list is built: a commit it left
    // half-way is finished or undone, its temporaries deleted.
    const std::string destination = DestinationDirectory();
    if (DirectoryExists(destination)) {
      ResolveCommit(destination, definition->Label);
      RemoveLeftovers(destination, definition->Label);
    }
  }
  definition->Build();
  view.ShowDefinition(*definition);
}

void TBackupEngine::TImpl::RunSteps() {
  view.SetStage(ShownStage(kStageBuildingList));
  // Load leaves a definition whose file has gone as it was: never back up such a stale one.
  if (!FileExists(definition_file)) throw TFileError(kErrFileNotFound, definition_file);
  PrepareList();
  for (const std::string& warning : definition->BuildWarnings) view.AddWarning(warning);
  // What the tree leaves out, what the format cannot keep and the hidden folders not entered are
  // the same at every run: said again only when they change.
  repeated = std::make_unique<TRepeatedWarnings>(definition_file);
  if (repeated->Check("leftout", JoinedLines(definition->LeftOutSource))) {
    for (const std::string& warning : definition->LeftOut) view.AddWarning(warning);
  }
  hidden_new = repeated->Check("hidden", JoinedLines(definition->HiddenNotEntered));
  CheckDefinitionUsable(*definition);
  if (!IsDisketteDestination(*definition)) {
    CheckDestinationAvailable(DestinationDirectory(), definition_file);
  }
  // The Id its sets carry, given once, before anything of the run is written: the sets that the
  // definition made before it has one are still its own by their label.
  if (HistoryWanted() || definition->Encryption) GiveDefinitionId();
  OpenRunKey();
  CheckHistoryListable();
  const TArchiveChoice choice = ChooseArchiveVersion(*definition);
  CheckDisketteLabelStored(*definition, choice.version);
  // A section whose directory has gone would give an archive without its files that replaces a
  // good one: only the user may decide to go on.
  const std::vector<std::string> missing = MissingSectionDirectories(*definition);
  sources_missing = !missing.empty();
  if (!missing.empty() && !view.ConfirmMissingSections(missing)) {
    status = TBackupStatus::Cancelled;
    return;
  }
  view.SetStage(ShownStage(kStageWorking));
  cutter.diskettes = DisketteVolumes(*definition);
  cutter.on_diskettes.clear();
  stream.version = choice.version;
  view.ShowArchiveVersion(choice);
  // The memory compares the program's own words: a change of language is not a new warning.
  if (repeated->Check("modes", ModesNotKeptNotice(*definition, choice.version, true))) {
    view.AddWarning(ModesNotKeptNotice(*definition, choice.version));
  }
  if (repeated->Check("links", LinksNotKeptNotice(*definition, choice.version, true))) {
    view.AddWarning(LinksNotKeptNotice(*definition, choice.version));
  }
  PrepareCodec();
  stream.catalogue_size = IsExtendedVersion(stream.version)
                              ? CatalogueSize(*definition, stream.version, stream.properties)
                              : CatalogueSize(*definition);
  // An encrypted set of one file is sealed as it is written; one of volumes, or whose catalogue
  // would take too much memory until the end, is written aside and sealed into its volumes.
  stream.seal_as_written = definition->Encryption && !VolumesWanted(*definition) &&
                           stream.catalogue_size <= kCatalogueHeldWhileSealing;
  cutter.wanted =
      VolumesWanted(*definition) || (definition->Encryption && !stream.seal_as_written);
  if (cutter.wanted && UsesVolumeSize(*definition)) {
    CheckCatalogueFits(static_cast<int64_t>(definition->VolSizes) * 1024, stream.catalogue_size);
  }

  try {
    free_at_start = FreeSpace(definition->Destination);
  } catch (const std::exception&) {
    free_at_start = -1;  // not known: the message leaves it out
  }
  stream.set_id = NewRandomId();
  stream.sealed.reset();
  OpenFiles();
  check = {};
  cutter.checks.clear();
  stream.total = 0;
  if (stream.seal_as_written) {
    TSealedHeader header = NewSealedHeader(1, stream.version, stream.set_id, stream.key->key_id);
    header.plain_length = 0;  // known once written
    files->writer->SealAs(stream.key->data_key, header);
  }
  files->writer->Begin(*definition, stream.catalogue_size, stream.version, stream.properties);
  if (stream.copy_base) files->writer->SetCopyBase(std::move(stream.copy_base));
  progress.overall_size = definition->TotalSize;
  progress.bytes_read = 0;
  progress.meter.Start(progress.overall_size);
  view.SetRateText("");
  view.SetTotalProgress(0);
  TAheadLimits limits;
  limits.store_raw = IsFullVersion(stream.version);
  if (IsZstdVersion(stream.version)) limits.zstd = &stream.zstd;
  files->jobs = std::make_unique<TCompressionJobs>(
      JobCount(jobs_wanted), [v = stream.version](int64_t length) { AddStreamSize(0, length, v); },
      limits);
  progress.submit_section = 0;
  progress.submit_file = 0;
  progress.unchanged_bytes = 0;
  stream.planned.clear();

  if (Running()) {
    const int32_t count = definition->SectionCount();
    for (int32_t i = 1; i <= count; ++i) {
      StoreSection(i, count);
      if (!Running()) break;
    }
  }
  stream.total = AddStreamSize(stream.total, stream.catalogue_size + 16, stream.version);

  if (!Running()) return;
  if (stream.base) {
    // The earlier sets the run referred to, in the order it first did.
    stream.set_properties.holders = stream.base->Used();
  }
  if (stream.version == kArchiveVersion107) {
    stream.total = files->writer->FinishPacked(*definition, stream.set_properties, stream.total,
                                               stream.zstd.level);
  } else {
    if (stream.base) {
      files->writer->RewriteHeader(*definition, EncodeSetProperties(stream.set_properties));
    }
    files->writer->Finish(stream.total);
  }
  if (const TSealedHeader* sealed = files->writer->Sealed()) stream.sealed = *sealed;
  // The jobs are done: their threads, codecs and buffers go before the set is checked and read
  // back, and so does the memory the run no longer uses.
  files->jobs.reset();
  stream.shared = {};
  stream.copier.reset();
  stream.base.reset();
  stream.planned.clear();
  ReturnFreeMemory();
  view.SetTotalProgress(100);
  if (cutter.wanted) CutVolumes();
  view.SetStage(ShownStage(kStageFinishing));
  if (!Running()) return;
  // The completion time is written beside the definition file before the archive is put into
  // place, and renamed over it after: a definition file that cannot be written (a full disk) ends
  // the run with the previous archive in place, and a run killed in between leaves the new
  // archive with the old time, never the old archive with the new time.
  const double now = Now();
  TIniFile ini = [this] {
    try {
      return TIniFile(definition_file);
    } catch (const TFileError&) {
      throw TIniWriteError(definition_file);
    }
  }();
  ini.WriteString("Info", "LastDate", FloatToText(now));
  TIniPendingCommit last_date = ini.PrepareCommit();
  CommitArchive();
  last_date.Finish();
  definition->LastDate = now;
  if (HistoryWanted() && Running()) Prune();
  status = TBackupStatus::Done;
  repeated->Commit();
}

void TBackupEngine::TImpl::PrepareCodec() {
  stream.properties.clear();
  stream.dictionary.reset();
  stream.zstd = {};
  stream.shared = {};
  stream.copier.reset();
  stream.base.reset();
  stream.set_properties = {};
  stream.full = false;
  stream.reread = false;
  stream.copied.clear();
  stream.copy_base.reset();
  if (!IsZstdVersion(stream.version)) return;
  TSetProperties properties;
  properties.codec = kCodecZstd;
  properties.level = static_cast<int8_t>(ZstdLevelOf(definition->Compression));
  view.SetStage(ShownStage(kStagePreparingCompression));
  // A version trains its dictionary on the files it will read: one whose files did not change
  // stores none, and needs none.
  if (IsHoldingVersion(stream.version)) PrepareContentBase();
  properties.dictionary = TrainSetDictionary(
      *definition, [this](const std::string& directory, const TFileItem& item) {
        if (IsLinkItem(item)) return false;
        if (!stream.base || stream.full || stream.reread) return true;
        const TBaseFile* previous = stream.base->Previous(JoinPath(directory, item.Name));
        TFileState state;
        return previous == nullptr || !previous->check_known ||
               previous->content.size != item.Size ||
               !FileStateOf(JoinPath(directory, item.Name), state) || !(previous->state == state);
      });
  stream.zstd.level = properties.level;
  if (!properties.dictionary.empty()) {
    stream.dictionary = std::make_unique<TZstdDictionary>(properties.dictionary, properties.level);
    stream.zstd.dictionary = stream.dictionary.get();
    stream.zstd.small_file = kSmallFileBytes;
  }
  // A large file is compressed on every core: alone at the end of a run it would leave the
  // other jobs idle.
  stream.zstd.parallel_from = kParallelFrameBytes;
  stream.zstd.workers = JobCount(jobs_wanted);
  // A 107 header has room for where its catalogue will lie, filled in when it is packed.
  if (stream.version == kArchiveVersion107) properties.packed = TPackedCatalogue{};
  if (stream.base) {
    // Room for every kept set in the holder table; the run fills in those it refers to.
    properties.holder_room = stream.base->SetCount();
    properties.every_file_read = stream.reread;
    stream.set_properties = properties;
  }
  stream.properties = EncodeSetProperties(properties);
}



void TBackupEngine::TImpl::OpenFiles() {
  files = std::make_unique<TBackupRunFiles>();
  // The catalogue, and the stream that is cut into volumes, are nameless: a run killed outright
  // leaves nothing of them in the temporary directory.
  TByteFile catalogue = OpenNamelessTempFile();
  TByteFile data;
  if (IsDisketteDestination(*definition)) {
    data = OpenNamelessTempFile();
  } else {
    const std::string destination = DestinationDirectory();
    MakePath(destination);  // what a killed run left there went before the list was built
    RememberDestination(destination);
    if (cutter.wanted) {
      data = OpenNamelessTempFile();
    } else {
      // Written beside the archive it replaces, and renamed over it once complete.
      TDestinationTemp temp = CreateDestinationTemp(destination, definition->Label);
      files->data = TTempFile(std::move(temp.name));
      files->data_lock = std::move(temp.lock);
      files->archive_name = VolumeName(1);
      data.Open(files->data.Name(), TOpenMode::Create);
    }
  }
  files->writer = std::make_unique<TArchiveWriter>(std::move(catalogue), std::move(data));
}

void TBackupEngine::TImpl::StoreSection(int32_t i, int32_t count) {
  view.SetSectionCounter(i, count);
  view.SetSectionState(i, 1);
  TBackupSection& section = *definition->Section(i - 1);
  files->writer->AddSection(section);
  for (int32_t j = 1; j <= section.FileCount; ++j) {
    TFileItem item = section.GetFile(j - 1);
    stream.file = j - 1;
    view.SetCurrentFile(item.Name);
    progress.file_size = item.Size == 0 ? 1 : item.Size;
    if (IsLinkItem(item)) {
      StoreLink(section, i - 1, j - 1, item);
      // A link's entry is its own: its record names no contents elsewhere.
      stream.content = {};
      stream.content.holder_pos = item.DataPos;
    } else {
      StoreFile(section, i - 1, item);
    }
    section.PutFile(j - 1, item);
    const THolderSet* holder =
        stream.base && stream.content.holder > 0
            ? &stream.base->Used()[static_cast<size_t>(stream.content.holder - 1)]
            : nullptr;
    files->writer->AddFileRecord(item, &stream.content, holder);
    view.SetSectionDone(i, j);
    if (!Running()) break;
  }
  // A cancelled section is marked apart from one stored whole.
  view.SetSectionState(i, status == TBackupStatus::Cancelled ? 3 : 2);
}

void TBackupEngine::TImpl::StoreFile(const TBackupSection& section, int32_t index,
                                     TFileItem& item) {
  view.SetFileProgress(0);
  view.SetStage(ShownStage(kStageCompressing));
  SubmitAhead();
  TBackupStream::TPlanned plan;
  if (stream.base) {
    plan = stream.planned.front();
    stream.planned.pop_front();
    if (plan.unchanged != nullptr) {
      // As the last version recorded it: not read again.
      progress.unchanged_bytes += item.Size;
      if (stream.full) {
        StoreCopied(section, index, item, plan.unchanged->content, plan.unchanged->check,
                    plan.state);
      } else {
        StoreHeld(section, index, item, plan.unchanged->content, plan.unchanged->check,
                  plan.state);
      }
      ShowProgress(0, true);
      return;
    }
  }
  TCompressionJobs& jobs = *files->jobs;
  const std::unique_ptr<TCompressedFile> file =
      jobs.Take([&] { ShowProgress(jobs.HeadBytesRead(), true); });
  ShowProgress(file->length, false);  // the file's last blocks

  // The entry records what was read: a file that changed while it was read is stored as it was
  // read, with its real length, and named in a warning.
  const int32_t v = stream.version;
  item.Size = AddStreamSize(0, file->length, v);
  item.StoredSize = AddStreamSize(0, file->stored.Size(), v);
  item.Compressed = file->kind != 0 ? file->kind
                    : file->raw      ? kStoredRaw
                    : item.StoredSize != item.Size ? 1 : 0;
  // Contents that a kept set already holds: the entry refers to that set's.
  if (stream.base && !stream.full && file->length > 0) {
    if (const TBaseContent* held = stream.base->Find(file->name, file->length)) {
      if (file->changed) {
        view.AddWarning(Fill(Tr("TBackupEngine", "alterado durante a cópia: %1"),
                             section.Path + kPathSeparator + item.Name));
      }
      StoreHeld(section, index, item, *held, file->content, plan.state);
      return;
    }
  }
  // Contents already stored in this set: the entry refers to the earlier one.
  TStoredCopy reference(kSharedContentBytes);
  const bool sharable = IsZstdVersion(v) && item.StoredSize > kSharedContentBytes;
  const TSharedContents::TEarlier* earlier =
      sharable ? stream.shared.Find(file->content, file->length) : nullptr;
  if (earlier != nullptr &&
      (earlier->kind != item.Compressed || earlier->stored_size != item.StoredSize ||
       !files->writer->SameStoredBytes(earlier->stored_at, file->stored))) {
    earlier = nullptr;
  }
  if (earlier != nullptr) {
    std::string bytes;
    PutInt64(bytes, earlier->data_pos);
    reference.Append(reinterpret_cast<const uint8_t*>(bytes.data()), kSharedContentBytes);
    item.Compressed = kSharedContent;
    item.StoredSize = kSharedContentBytes;
  }
  AppendEntry(index, item, earlier != nullptr ? reference : file->stored, file->content);
  if (sharable && earlier == nullptr) {
    stream.shared.Remember(file->content, file->length,
                           {item.DataPos, item.DataPos + EntryHeadLength(v, item),
                            item.StoredSize, item.Compressed});
  }
  stream.content = {file->name, 0, earlier != nullptr ? earlier->data_pos : item.DataPos,
                    plan.state};
  if (file->changed) {
    view.AddWarning(Fill(Tr("TBackupEngine", "alterado durante a cópia: %1"),
                         section.Path + kPathSeparator + item.Name));
  }
  view.ProcessEvents();
}


void TBackupEngine::TImpl::AppendEntry(int32_t index, TFileItem& item, TStoredCopy& stored,
                                       const TDigest& check_digest) {
  const int32_t v = stream.version;
  const int64_t head = EntryHeadLength(v, item);
  stream.total = AddStreamSize(stream.total, AddStreamSize(head, item.StoredSize, v), v);
  AddStreamSize(stream.total, stream.catalogue_size + 16, v);  // the whole must fit too
  // A 107 record's place is in the packed catalogue, not in the stream.
  item.InfoPos = v == kArchiveVersion107 ? 0 : AddStreamSize(0, files->writer->CataloguePosition(), v);
  item.DataPos = AddStreamSize(0, files->writer->DataPosition(), v);
  view.SetStage(ShownStage(kStageCopying));
  files->writer->AddEntry(item, stored);
  check.entries.push_back({index, item.Name, files->writer->LastEntryDigest(), check_digest});
}

void TBackupEngine::TImpl::SubmitAhead() {
  TCompressionJobs& jobs = *files->jobs;
  const int32_t count = definition->SectionCount();
  // The file to store next is always handed on; those after it only while the run goes on.
  while (progress.submit_section < count && (jobs.Waiting() == 0 || Running())) {
    const TBackupSection& section = *definition->Section(progress.submit_section);
    if (progress.submit_file >= section.FileCount) {
      ++progress.submit_section;
      progress.submit_file = 0;
      continue;
    }
    const TFileItem next = section.GetFile(progress.submit_file);
    if (IsLinkItem(next)) {  // stored without a job
      ++progress.submit_file;
      continue;
    }
    const std::string path = section.Path + kPathSeparator + next.Name;
    TBackupStream::TPlanned plan;
    if (stream.base) {
      // Its state is read before its contents: a change after this moment is seen next time.
      const bool known = FileStateOf(path, plan.state);
      const TBaseFile* previous = stream.base->Previous(JoinPath(section.Path, next.Name));
      if (known && !stream.reread && previous != nullptr && previous->check_known &&
          previous->content.size == next.Size && previous->state == plan.state) {
        plan.unchanged = previous;
        stream.planned.push_back(plan);
        ++progress.submit_file;
        continue;
      }
    }
    if (!jobs.RoomAhead(next.Size)) break;
    if (stream.base) stream.planned.push_back(plan);
    jobs.Submit(path, next.Size);
    ++progress.submit_file;
  }
}

void TBackupEngine::TImpl::ShowProgress(int64_t file_read, bool events) {
  progress.bytes_read = files->jobs->BytesRead() + progress.unchanged_bytes;
  // After a cancel the files read ahead are not stored: the bar stays at what was done.
  if (Running()) view.SetTotalProgress(Percent(progress.bytes_read, progress.overall_size));
  if (const auto rate = progress.meter.Advance(progress.bytes_read)) view.SetRateText(*rate);
  if (view.DetailsShown()) view.SetFileProgress(Percent(file_read, progress.file_size));
  if (!events) return;
  view.ProcessEvents();
  if (stop_now) throw TRunStopped();
  if (!Running()) files->jobs->StopStarting();  // a cancel: the files after this one wait
}

void TBackupEngine::TImpl::CommitArchive() {
  if (files->archive_name.empty() && cutter.diskettes) return;
  // Read before anything is replaced: the volumes that the archive being replaced counted.
  const int32_t replaced = ArchiveVolumeCount(VolumeName(1));
  std::vector<TRename> renames;
  // The check file first: volume 1, which a reader opens first, is put in place last.
  WriteCheckTemp();
  const TArchiveIdentity identity = FinishedCheck().identity;
  const std::string check_name = CheckFileName(VolumeName(1));
  CheckReplaceable(check_name);
  TakeOverMode(files->check.Name(), check_name);
  renames.push_back({files->check.Name(), check_name});
  if (!files->archive_name.empty()) {
    CheckReplaceable(files->archive_name);
    TByteFile& data = files->writer->DataFile();
    data.Sync();
    files->writer->Close();
    TakeOverMode(files->data.Name(), files->archive_name);
    renames.push_back({files->data.Name(), files->archive_name});
  } else {
    for (const auto& volume : files->volumes) {
      CheckReplaceable(volume.final_name);
      TakeOverMode(volume.temp.Name(), volume.final_name);
    }
    // Highest first, volume 1 (which counts the others) last.
    for (auto volume = files->volumes.rbegin(); volume != files->volumes.rend(); ++volume) {
      renames.push_back({volume->temp.Name(), volume->final_name});
    }
  }
  // The old set: the volumes that the replaced archive counted and whatever holds a new name.
  // A file beyond the new volumes that the replaced archive did not count is not ours to touch.
  const auto written = static_cast<int32_t>(renames.size()) - 1;
  // The recovery data goes with the check file; a run without it leaves none of an old set.
  const std::string recovery_name = RecoveryFileName(VolumeName(1));
  if (WriteRecoveryTemp()) {
    CheckReplaceable(recovery_name);
    TakeOverMode(files->recovery.Name(), recovery_name);
    renames.insert(renames.begin() + 1, {files->recovery.Name(), recovery_name});
  }
  const bool recovery = renames.size() > static_cast<size_t>(written) + 1;
  // The entries' digests are in the check file now; the read-back reads them from there.
  std::vector<TEntryCheck>().swap(check.entries);
  ReturnFreeMemory();
  // The manifest: who made the set, when, and its files (docs/archive-format.md).
  const int64_t completed = RunClock();
  const std::string manifest_name = ManifestNameOf(VolumeName(1));
  WriteManifestTemp(completed, written, recovery, identity);
  CheckReplaceable(manifest_name);
  TakeOverMode(files->manifest.Name(), manifest_name);
  renames.insert(renames.begin() + 1, {files->manifest.Name(), manifest_name});
  std::vector<std::string> old_set{check_name, recovery_name, manifest_name};
  for (int32_t k = 1; k <= std::max(written, replaced); ++k) old_set.push_back(VolumeName(k));
  const std::vector<TRename> kept =
      HistoryWanted() ? KeepCurrentSet(renames, completed) : std::vector<TRename>{};
  // The new archive is read back under its names before the old set is deleted: a failure
  // undoes the commit.
  TSetCommit(DestinationDirectory(), definition->Label)
      .Run(renames, old_set, kept, [this, written] { ReadBack(written); });
  replaced_unkept = kept.empty();
  files->check.Release();
  files->recovery.Release();
  files->manifest.Release();
  if (!files->archive_name.empty()) files->data.Release();
  for (auto& volume : files->volumes) volume.temp.Release();
}

std::string TBackupEngine::TImpl::KnownName(const std::string& name) const {
  if (name.empty() || !definition) return name;
  if (files) {
    for (const auto& volume : files->volumes) {
      if (name == volume.temp.Name()) return volume.final_name;
    }
    if (name == files->check.Name()) return CheckFileName(VolumeName(1));
    if (name == files->recovery.Name()) return RecoveryFileName(VolumeName(1));
    if (name == files->manifest.Name()) return ManifestNameOf(VolumeName(1));
    if (name == files->data.Name() && !files->archive_name.empty()) return files->archive_name;
    // The nameless files in the temporary directory (the catalogue, the stream cut into volumes,
    // the jobs' stored copies) name that directory themselves, which the user can free or change.
  }
  // A temporary of this label in the destination: the archive it was to become.
  if (IsDestinationTemp(NameOf(name), definition->Label)) return VolumeName(1);
  return name;
}

void TBackupEngine::TImpl::Cleanup(bool failed) noexcept {
  files.reset();
  run_lock.reset();  // the commit and the prune are done, or the run ended before them
  try {
    view.SetRunning(false);
    view.SetRateText("");
    if (status == TBackupStatus::Done) {
      view.SetStage(ShownStage(kStageDone));
      completed = true;
      std::string summary =
          progress.meter.Summary(definition ? definition->TotalFiles : 0, progress.bytes_read,
                                 stream.total, definition ? VolumeName(1) : std::string());
      const size_t left_out = definition ? definition->LeftOut.size() : 0;
      if (left_out > 0) summary += "\n" + LeftOutLine(static_cast<int64_t>(left_out));
      const std::string hidden = definition ? HiddenNotEnteredLine(definition->HiddenNotEntered)
                                            : std::string();
      if (!hidden.empty()) summary += "\n" + hidden;
      view.ShowSummary(summary);
    } else if (status == TBackupStatus::Cancelled) {
      view.SetStage(ShownStage(kStageCancelled));
    } else if (failed) {
      view.SetStage(
          ShownStage(kStageFailed));  // never the stage of the step that failed, as if it went on
    }
    status = TBackupStatus::Idle;
    view.SetGroupText(ShownStage(kGroupIdle));
  } catch (...) {
    status = TBackupStatus::Idle;
  }
}

}  // namespace salvor
