// The recovery file of a run of TBackupEngine: once the volumes are written (under their
// temporary names) and before the commit, they are read once and BASE.ZPR is written beside
// them under a temporary name, to be committed with the set.
#include "backup/DestinationTemp.h"
#include "backup/TBackupEngineImpl.h"
#include "definitions/TMyBackup.h"
#include "integrity/RecoveryEncoder.h"

namespace salvor {

bool TBackupEngine::TImpl::WriteRecoveryTemp() {
  if (definition->Recovery <= 0) return false;
  const TCheckData written = FinishedCheck();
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

}  // namespace salvor
