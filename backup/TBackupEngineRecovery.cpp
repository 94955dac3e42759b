// The recovery file of a run of TBackupEngine. On a hard disk: once the volumes are written
// (under their temporary names) and before the commit, they are read once and BASE.ZPR is
// written beside them under a temporary name, to be committed with the set. On diskettes: once
// the set is whole, the recovery file is encoded from the stream into a nameless temporary
// file and copied onto a diskette of its own, with a copy of the check file.
#include "archive/DestinationTemp.h"
#include "backup/ReplacingWrites.h"
#include "backup/RunStages.h"
#include "backup/TBackupEngineImpl.h"
#include "definitions/TMyBackup.h"
#include "integrity/MediumReadBack.h"
#include "integrity/RecoveryEncoder.h"
#include "integrity/StateCopies.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/TRunMeter.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

bool TBackupEngine::TImpl::WriteRecoveryTemp() {
  if (definition->Recovery <= 0) return false;
  const TCheckData& written = FinishedCheck();
  std::vector<std::string> names;
  std::vector<int64_t> lengths;
  if (!files->archive_name.empty()) {
    names.push_back(files->data.Name());
  } else {
    for (const auto& volume : files->volumes) names.push_back(volume.temp.Name());
  }
  for (const TVolumeCheck& volume : written.volumes) lengths.push_back(volume.length);
  if (names.size() != lengths.size()) return false;  // never: one check per volume written
  TStreamParts parts(std::move(names), std::move(lengths), true);

  TDestinationTemp temp = CreateDestinationTemp(DestinationDirectory(), definition->Label);
  files->recovery = TTempFile(std::move(temp.name));
  files->recovery_lock = std::move(temp.lock);
  TByteFile file(files->recovery.Name(), TOpenMode::Create, TLinks::Refuse);
  WriteRecoveryFile(parts, written.identity, definition->Recovery, file,
                    [this] { view.ProcessEvents(); });
  file.Sync();
  file.Close();
  return true;
}

void TBackupEngine::TImpl::WriteRecoveryDiskette() {
  if (definition->Recovery <= 0 || !Running()) return;
  view.SetStage(ShownStage(kStageRecovery));
  const TCheckData& written = FinishedCheck();
  std::vector<int64_t> lengths;
  for (const TVolumeCheck& volume : written.volumes) lengths.push_back(volume.length);
  // The stream file holds the volumes one after the other, volume 1's count among them.
  TByteFile& data = files->writer->DataFile();
  const TReadAt read = [&data](int64_t offset, char* bytes, size_t count) {
    data.Seek(offset);
    data.ReadExact(bytes, static_cast<int32_t>(count));
  };
  // Without a name: a killed run leaves nothing of it.
  TByteFile encoded;
  try {
    encoded = OpenNamelessTempFile();
    WriteRecoveryFile(read, lengths, written.identity, definition->Recovery, encoded,
                      [this] { view.ProcessEvents(); });
  } catch (const TFileError& error) {
    // The set on the diskettes is whole: it stands without its recovery data.
    view.AddWarning(Fill(Tr("TBackupEngine", "os dados de recuperação não foram gravados: %1 (%2)"),
                         error.what(), KnownName(error.FileName())));
    return;
  }
  if (!Running()) return;
  const std::string check_bytes = EncodeCheckFile(written);

  // The copy in the state folder, named by the set's identity, stands when the recovery diskette
  // is lost, or given up.
  const std::string copy = StateRecoveryFileName(VolumeName(1), written.identity);
  const bool kept = WriteSpareCopy(copy, [&encoded, &copy] { CopyFileReplacing(encoded, copy); });
  if (kept) PruneStateCopies(VolumeName(1), "ZPR", copy);

  const int64_t needed = encoded.Size() + static_cast<int64_t>(check_bytes.size());
  for (;;) {
    if (!AskRecoveryDiskette(needed, kept ? copy : std::string())) {
      view.AddWarning(
          kept ? Fill(Tr("TBackupEngine",
                         "sem diskette de recuperação: os dados de recuperação ficam só em %1"),
                      copy)
               : Tr("TBackupEngine",
                    "sem diskette de recuperação: os dados de recuperação não foram guardados"));
      return;
    }
    // Named once the diskette is in: drive A: is wherever the system has it now.
    const std::string name = RecoveryFileName(VolumeName(1));
    const std::string check = CheckFileName(VolumeName(1));
    std::string problem;
    try {
      const TDigest digest = CopyFileReplacing(encoded, name);
      if (ReadBackDigest(name, TReadBackDigest::Plain) != digest) {
        problem = Fill(Tr("TBackupEngine",
                          "Os dados de recuperação (%1) não se lêem desta "
                          "diskette iguais ao que foi gravado! Introduza outra "
                          "diskette de recuperação."),
                       name);
      }
    } catch (const TFileError& error) {
      problem = Fill(Tr("TBackupEngine",
                        "Os dados de recuperação (%1) não ficaram nesta "
                        "diskette: %2! Introduza outra diskette de "
                        "recuperação."),
                     name, error.what());
    }
    if (problem.empty()) {
      // The check file too: with the diskettes' files in one folder, repair and verify have all.
      try {
        WriteFileReplacing(check, check_bytes);
        CheckFileReadsBack(check, check_bytes);
      } catch (const TFileError&) {
        DeleteFile(check);  // the one on the last diskette stands
      }
      return;
    }
    DeleteFile(name);  // what does not read back is never taken for the recovery data
    view.ShowError(problem);
  }
}

bool TBackupEngine::TImpl::AskRecoveryDiskette(int64_t needed, const std::string& kept_in) {
  for (;;) {
    if (!view.AskDiskette(
            Tr("TBackupEngine", "Introduza a diskette de recuperação, por favor..."))) {
      if (view.ConfirmCancel()) return false;
      continue;
    }
    // Never a diskette of the set: the recovery data is there for the day one of them is lost.
    if (const int32_t held = VolumeOfThisRunInDrive()) {
      view.ShowError(Fill(Tr("TBackupEngine",
                             "Esta diskette tem o volume %1 desta cópia! Introduza "
                             "outra diskette para os dados de recuperação."),
                          IntToText(held)));
      continue;
    }
    if (!PrepareDiskette({RecoveryFileName(VolumeName(1)), CheckFileName(VolumeName(1))})) {
      continue;
    }
    if (FreeSpace(DriveADirectory()) < needed) {
      // The recovery data of a large set may be more than a diskette holds: the way out is said.
      view.ShowError(kept_in.empty()
                         ? Fill(Tr("TBackupEngine",
                                   "Esta diskette não tem espaço livre suficiente para os "
                                   "dados de recuperação (%1)! Introduza uma diskette com "
                                   "mais espaço, ou cancele: a cópia fica sem dados de "
                                   "recuperação."),
                                MegabytesText(needed))
                         : Fill(Tr("TBackupEngine",
                                   "Esta diskette não tem espaço livre suficiente para os "
                                   "dados de recuperação (%1)! Introduza uma diskette com "
                                   "mais espaço, ou cancele: os dados de recuperação ficam "
                                   "em %2."),
                                MegabytesText(needed), kept_in));
      continue;
    }
    return true;
  }
}

}  // namespace salvor
