// The volume cutter of TBackupEngine: copies the finished stream into volume files, in the
// destination directory or one per diskette in drive A:, and writes the volume count into
// volume 1.
#include <algorithm>
#include <limits>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/BackupChecks.h"
#include "archive/DestinationTemp.h"
#include "archive/StreamSealer.h"
#include "archive/VolumeLayout.h"
#include "backup/RunStages.h"
#include "backup/TBackupEngineImpl.h"
#include "definitions/TMyBackup.h"
#include "integrity/MediumReadBack.h"
#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Free bytes a new diskette must have at least.
constexpr int64_t kMinDisketteFree = 2048;
// Bytes compared at each end of a volume to recognise it on a diskette.
constexpr int64_t kCompareChunk = 65536;

}  // namespace

std::string TBackupEngine::TImpl::DestinationDirectory() const {
  return MapDrivePath(definition->Destination);
}

std::string TBackupEngine::TImpl::VolumeName(int32_t k) const {
  return DefinitionVolumeName(*definition, k);
}

void TBackupEngine::TImpl::CutVolumes() {
  cutter.number = 1;
  view.SetStage(ShownStage(kStageVolumes));
  TByteFile& data = files->writer->DataFile();
  int64_t rest = data.Size();
  // An encrypted set: the cutter reads the sealed stream instead, its count of volumes known
  // before (every volume but the last holds the capacity), and written inside it too.
  std::unique_ptr<TStreamSealer> sealer;
  if (stream.key) {
    const int64_t length = SealedLength(rest);
    int64_t count = 1;
    if (UsesVolumeSize(*definition)) {
      const int64_t capacity = static_cast<int64_t>(definition->VolSizes) * 1024;
      count = (length + capacity - 1) / capacity;
    }
    std::string count_bytes;
    PutInt32(count_bytes, static_cast<int32_t>(count));
    data.Seek(kVolumeCountOffset);
    data.Write(count_bytes.data(), static_cast<int32_t>(count_bytes.size()));
    stream.sealed = NewSealedHeader(rest, stream.version, stream.set_id, stream.key->key_id);
    stream.sealed->volume_count = static_cast<int32_t>(count);
    sealer = std::make_unique<TStreamSealer>(data, stream.key->data_key, *stream.sealed);
    rest = sealer->Length();
  }
  if (UsesVolumeSize(*definition)) {
    const int64_t capacity = static_cast<int64_t>(definition->VolSizes) * 1024;
    CheckVolumeNumber((rest + capacity - 1) / capacity);
  }
  if (!sealer) data.Seek(0);
  cutter.checks.clear();
  cutter.hash.reset();
  cutter.first_hash.reset();

  cutter.as_written.Reset();
  GetVolume(1, true);
  cutter.room = cutter.capacity;
  std::vector<char> buffer(kCopyChunk);
  int64_t volume_start = 0;  // where the volume being written begins in the stream
  while (Running() && rest > 0) {
    const auto chunk =
        static_cast<int32_t>(std::min<int64_t>({rest, kCopyChunk, int64_t{cutter.room}}));
    if (sealer) {
      sealer->Read(buffer.data(), chunk);
    } else {
      data.ReadExact(buffer.data(), chunk);
    }
    files->volume.Write(buffer.data(), chunk);
    HashVolume(buffer.data(), chunk);
    if (cutter.diskettes) cutter.as_written.Update(buffer.data(), static_cast<size_t>(chunk));
    rest -= chunk;
    cutter.room -= chunk;
    if (cutter.room == 0 || rest == 0) {
      files->volume.Sync();
      files->volume.Close();
      if (cutter.diskettes && !DisketteReadsBack()) {
        // The same volume again, from its start, on the diskette asked for next.
        rest += data.Position() - volume_start;
        data.Seek(volume_start);
        cutter.hash.reset();
        GetVolume(cutter.number, true);
        continue;
      }
      VolumeDone();
      if (cutter.diskettes) {
        cutter.on_diskettes.push_back({volume_start, data.Position() - volume_start});
      }
      volume_start = data.Position();
    }
    if (cutter.room == 0 && rest > 0) {
      ++cutter.number;
      CheckVolumeNumber(cutter.number);
      GetVolume(cutter.number, true);
    }
  }

  if (Running()) {
    FinishVolumeOne();
    // A diskette set's check file goes on its last diskette, still in the drive.
    if (cutter.diskettes) WriteDisketteCheck();
  }
  GetVolume(1, false);
  if (!Running()) return;
  view.SetStage(ShownStage(kStageUpdating));
  std::string count;
  PutInt32(count, cutter.number);
  TByteFile first(cutter.name, TOpenMode::ReadWrite, TLinks::Refuse);
  first.Seek(kVolumeCountOffset);
  first.Write(count.data(), static_cast<int32_t>(count.size()));
  first.Sync();
  first.Close();
  if (!cutter.diskettes) return;
  // The stream file then holds what the diskettes hold: a diskette of the set is recognised by
  // it, volume 1 too, and the recovery data is encoded from it.
  data.Seek(kVolumeCountOffset);
  data.Write(count.data(), static_cast<int32_t>(count.size()));
  CheckVolumeOneReadsBack();
  WriteRecoveryDiskette();
}

bool TBackupEngine::TImpl::DisketteReadsBack() {
  const TDigest written = cutter.as_written.Digest();
  cutter.as_written.Reset();
  const std::string number = IntToText(cutter.number);
  std::string problem;
  try {
    if (ReadBackDigest(cutter.name, TReadBackDigest::Plain) == written) return true;
    problem = Fill(Tr("TBackupEngine",
                      "O volume %1 (%2) não se lê desta diskette igual ao que foi "
                      "gravado! Introduza outra diskette para o volume %1."),
                   number, cutter.name);
  } catch (const TFileError& error) {
    problem = Fill(Tr("TBackupEngine",
                      "O volume %1 (%2) não se lê desta diskette: %3! Introduza "
                      "outra diskette para o volume %1."),
                   number, cutter.name, error.what());
  }
  // What does not read back is not left on the diskette for a restore to take as the volume.
  DeleteFile(cutter.name);
  view.ShowError(problem);
  return false;
}

void TBackupEngine::TImpl::CheckVolumeOneReadsBack() const {
  if (cutter.checks.empty()) return;
  try {
    if (ReadBackDigest(cutter.name, TReadBackDigest::Volume) == cutter.checks.front().digest) {
      return;
    }
  } catch (const TFileError& error) {
    throw TRefusedError(Fill(Tr("TBackupEngine",
                                "O volume 1 (%1) não se lê da diskette igual ao que "
                                "foi gravado, depois de nele se escrever o número "
                                "de volumes: %2."),
                             cutter.name, error.what()));
  }
  throw TRefusedError(Fill(Tr("TBackupEngine",
                              "O volume 1 (%1) não se lê da diskette igual ao que "
                              "foi gravado, depois de nele se escrever o número de "
                              "volumes."),
                           cutter.name));
}

void TBackupEngine::TImpl::GetVolume(int32_t k, bool is_new) {
  if (cutter.diskettes) {
    if (!AskForDiskette(k, is_new)) return;  // cancelled
  } else {
    // An encrypted set without volumes is one volume, of any length.
    cutter.capacity = VolumesWanted(*definition) ? int64_t{definition->VolSizes} * 1024
                                                 : std::numeric_limits<int64_t>::max();
    if (is_new) {
      TBackupRunFiles::TVolumeFile volume;
      TDestinationTemp temp = CreateDestinationTemp(DestinationDirectory(), definition->Label);
      volume.temp = TTempFile(std::move(temp.name));
      volume.lock = std::move(temp.lock);
      volume.final_name = VolumeName(k);
      files->volumes.push_back(std::move(volume));
    }
    cutter.name = files->volumes.at(static_cast<size_t>(k - 1)).temp.Name();
  }
  if (is_new && Running()) {
    files->volume.Open(cutter.name, TOpenMode::Create, TLinks::Refuse);
    cutter.room = cutter.capacity;
  }
}

bool TBackupEngine::TImpl::AskForDiskette(int32_t k, bool is_new) {
  // Two blanks before "a", as the prompts have always read.
  const std::string text =
      Fill(is_new ? Tr("TBackupEngine", "Introduza  a diskette nº %1, por favor...")
                  : Tr("TBackupEngine", "Re-introduza  a diskette nº %1, por favor..."),
           IntToText(k));
  for (;;) {
    if (!view.AskDiskette(text)) {
      if (view.ConfirmCancel()) {
        status = TBackupStatus::Cancelled;
        return false;
      }
      continue;
    }
    const std::string drive = DriveADirectory();
    if (is_new && k > 1) {
      // Never a diskette that holds this run's work ("Formatar disquetes" would erase it).
      if (const int32_t held = VolumeOfThisRunInDrive()) {
        view.ShowError(Fill(Tr("TBackupEngine",
                               "Esta diskette tem o volume %1 desta cópia! Introduza outra "
                               "diskette."),
                            IntToText(held)));
        continue;
      }
    }
    if (is_new) {
      if (!PrepareDiskette({VolumeName(k)})) continue;
      const int64_t free = std::min<int64_t>(FreeSpace(drive), INT32_MAX);
      // Diskette 1 must hold the whole catalogue: a backup is opened from it alone.
      if (free < kMinDisketteFree || (k == 1 && free < stream.catalogue_size)) {
        view.ShowError(Tr("TBackupEngine", "Esta diskette não tem espaço livre suficiente!"));
        continue;
      }
      const bool fixed = HasFlags(definition->Options, kOptFixedVolumes);
      const int64_t wanted = static_cast<int64_t>(definition->VolSizes) * 1024;
      if (fixed && wanted > free) {
        view.ShowError(
            Tr("TBackupEngine",
               "Esta diskette não tem espaço suficiente para o tamanho de volume especificado!"));
        continue;
      }
      cutter.capacity = fixed ? wanted : free;
    } else if (!cutter.on_diskettes.empty() && VolumeOfThisRunInDrive() != 1) {
      view.ShowError(Tr("TBackupEngine", "Esta nao é a primeira diskette!"));
      continue;
    }
    cutter.name = VolumeName(k);
    return true;
  }
}

bool TBackupEngine::TImpl::PrepareDiskette(const std::vector<std::string>& names) {
  if (view.FormatWanted()) {
    const std::string drive = DriveADirectory();
    for (const auto& entry : FindEntries(JoinPath(drive, "*.*"), false)) {
      DeleteFile(JoinPath(drive, entry.Name));
    }
  }
  // A link with the name of a file to write would have it written wherever it points.
  for (const std::string& name : names) {
    if (!IsSymbolicLink(name)) continue;
    view.ShowError(Fill(Tr("TBackupEngine",
                           "Nesta diskette, %1 é uma ligação simbólica e não é "
                           "substituída: retire-a ou introduza outra diskette."),
                        name));
    return false;
  }
  return true;
}

int32_t TBackupEngine::TImpl::VolumeOfThisRunInDrive() const {
  const std::string drive = DriveADirectory();
  // The stream has no name: it is read where the cutter reads it, and left where it was.
  TByteFile& written = files->writer->DataFile();
  const int64_t resume = written.Position();
  std::vector<char> mine(kCompareChunk), held(kCompareChunk);
  int32_t found = 0;
  for (size_t j = 0; j < cutter.on_diskettes.size() && found == 0; ++j) {
    const TVolumeCutter::TStreamSlice& slice = cutter.on_diskettes[j];
    const auto k = static_cast<int32_t>(j + 1);
    const std::string name = VolumeFileName(drive, definition->Label, k);
    try {
      if (IsSymbolicLink(name) || !FileExists(name) || FileSizeOf(name) != slice.length) continue;
      // Its first and last bytes against the stream's: what the volume of this run holds.
      TByteFile on_diskette(name, TOpenMode::Read, TLinks::Refuse);
      bool same = true;
      for (const int64_t at : {int64_t{0}, std::max<int64_t>(0, slice.length - kCompareChunk)}) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(slice.length, kCompareChunk));
        on_diskette.Seek(at);
        written.Seek(slice.offset + at);
        on_diskette.ReadExact(held.data(), count);
        written.ReadExact(mine.data(), count);
        same = same && std::equal(held.begin(), held.begin() + count, mine.begin());
      }
      if (same) found = k;
    } catch (const TFileError&) {
      // A medium that cannot be read holds nothing of this run.
    }
  }
  written.Seek(resume);
  return found;
}

}  // namespace salvor
