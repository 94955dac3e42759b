// The history of a run: keeping the current set under its dated name while the new one is put
// into place, reading the new one back before the commit ends, and deleting the sets the keep rule no longer
// names.
#include <ctime>

#include "archive/BackupChecks.h"
#include "archive/DestinationTemp.h"
#include "archive/SetManifest.h"
#include "backup/ReplacingWrites.h"
#include "backup/TBackupEngineImpl.h"
#include "history/ArchiveVersions.h"
#include "history/HistoryNames.h"
#include "history/Prune.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TQuietRestoreView.h"
#include "routines/CountText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// The refusal to replace or rename a set that another definition of the same label made.
const char* const kOtherDefinitionsSet =
    TrNoop("TBackupEngine",
           "A cópia %1 é de outra definição com a mesma etiqueta (diz o seu "
           "manifesto): não é substituída nem renomeada. Mude a etiqueta ou o "
           "destino.");

// A dated base for a set completed at `completed` that no file of dir has yet (whatever its
// extension): the second is moved on while one does (two runs within one second, or two moments
// that the end of summer time gives the same local name).
std::string FreeDatedBase(const std::string& dir, const std::string& label, int64_t completed,
                          const TCalendar& calendar) {
  for (int64_t step = 0; step < 3600; ++step) {
    const std::string base = DatedBase(label, calendar.to_local(completed + step));
    if (!BaseNameTaken(dir, base)) return base;
  }
  throw TFileError(kErrAccessDenied, JoinPath(dir, DatedBase(label, calendar.to_local(completed))));
}

}  // namespace

bool TBackupEngine::TImpl::HistoryWanted() const {
  return definition && definition->Keep.Any() && !IsDisketteDestination(*definition) &&
         !HasFlags(definition->Options, kOptDiskettes);
}

TSetOwner TBackupEngine::TImpl::Owner() const {
  return TSetOwner{definition->Label, definition->Id};
}

int64_t TBackupEngine::TImpl::RunClock() const {
  return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}

void TBackupEngine::TImpl::GiveDefinitionId() {
  if (!definition->Id.empty()) return;
  const std::string id = NewRandomId();
  TIniFile ini = [this] {
    try {
      return TIniFile(definition_file);
    } catch (const TFileError&) {
      throw TIniWriteError(definition_file);
    }
  }();
  ini.WriteString("Info", "Id", id);
  ini.Commit();
  definition->Id = id;
}

void TBackupEngine::TImpl::OpenRunKey() {
  stream.key.reset();
  if (!definition->Encryption) return;
  stream.key = std::make_unique<TRunKey>(
      KeyForRun(DestinationDirectory(), definition->Id, definition->Label));
}

void TBackupEngine::TImpl::CheckHistoryListable() const {
  if (!HistoryWanted()) return;
  const std::string dir = DestinationDirectory();
  if (!DirectoryExists(dir)) return;
  if (!DirectoryReadable(dir)) {
    throw TRefusedError(Fill(Tr("TBackupEngine",
                                "Não é possível ler a pasta de destino %1: as "
                                "cópias anteriores não podem ser guardadas nem "
                                "apagadas."),
                             dir));
  }
  if (LookAtSet(dir, definition->Label, Owner(), calendar).foreign) {
    throw TRefusedError(
        Fill(Tr("TBackupEngine", kOtherDefinitionsSet), JoinPath(dir, definition->Label + ".ZPV")));
  }
}

std::vector<TRename> TBackupEngine::TImpl::KeepCurrentSet(const std::vector<TRename>& renames,
                                                          int64_t completed) {
  // The new set carries its completion time: a reader without manifests dates it by it.
  for (const TRename& rename : renames) SetFileUtcTime(rename.from, completed);
  const std::string dir = DestinationDirectory(), label = definition->Label;
  const TSetLook current = LookAtSet(dir, label, Owner(), calendar);
  if (current.foreign) {
    throw TRefusedError(
        Fill(Tr("TBackupEngine", kOtherDefinitionsSet), JoinPath(dir, label + ".ZPV")));
  }
  const std::vector<std::string>& files = current.version.files;
  if (!current.present || files.empty() || files.front() != current.version.first_volume) return {};
  // A set that is not a whole archive of the definition is kept too, under a dated name, and
  // never pruned (the prune names it): it may be the user's only copy of something. Its files are
  // the ones its manifest names, or the archive's own: nothing else of its name moves.
  const std::string dated = FreeDatedBase(dir, label, current.version.completed, calendar);
  std::vector<TRename> kept;
  for (const std::string& file : files) {
    kept.push_back({file, JoinPath(dir, dated + "." + ExtensionOf(NameOf(file)))});
  }
  return kept;
}

void TBackupEngine::TImpl::WriteManifestTemp(int64_t completed, int32_t volume_count,
                                             bool recovery, const TArchiveIdentity& identity) {
  TSetManifest manifest;
  manifest.set_id = stream.set_id.empty() ? NewRandomId() : stream.set_id;
  if (stream.key) {
    manifest.key = stream.key->material;
    manifest.needs = stream.set_properties.holders;
  }
  manifest.definition_id = definition->Id;
  manifest.completed = completed;
  manifest.label = definition->Label;
  manifest.extensions = SetExtensions(volume_count, true, recovery);
  manifest.stream_length = identity.total_length;
  manifest.catalogue = identity.catalogue;
  TDestinationTemp temp = CreateDestinationTemp(DestinationDirectory(), definition->Label);
  files->manifest = TTempFile(std::move(temp.name));
  files->manifest_lock = std::move(temp.lock);
  WriteWholeFile(files->manifest.Name(), EncodeSetManifest(manifest));
}

void TBackupEngine::TImpl::ReadBack(int32_t count) {
  // Diskette volumes are read back by the volume cutter, each before the next diskette is asked
  // for; volumes written in drive A: without diskette prompts are read back here.
  if (cutter.diskettes) return;
  const std::string first = VolumeName(1);
  TQuietRestoreView quiet;
  TVerifyReport report;
  std::string problem;
  try {
    for (int32_t k = 1; k <= count; ++k) SyncAndDropCache(VolumeName(k));
    TArchiveVerifier verifier(quiet);
    // What the new set refers to in earlier sets was read back when they were written.
    verifier.SetHeldContentsRead(false);
    report = verifier.Verify(first);
  } catch (const TSalvorError& error) {
    problem = error.what();
  }
  if (problem.empty() && !report.problems.empty()) problem = report.problems.front();
  // The prune after the commit trusts this read-back instead of reading the set again: it must
  // have been made against the check file just put beside the archive.
  if (problem.empty() && !report.checksums) {
    problem = Tr("TBackupEngine", "o ficheiro de verificação não foi lido");
  }
  if (problem.empty() && !quiet.errors.empty()) problem = quiet.errors.front();
  if (report.files_checked != definition->TotalFiles && problem.empty()) {
    problem = Fill(Tr("TBackupEngine", "leram-se %1 de %2 ficheiros"),
                   GroupedCount(report.files_checked), GroupedCount(definition->TotalFiles));
  }
  if (!problem.empty()) {
    throw TRefusedError(
        Fill(Tr("TBackupEngine", "A cópia gravada não se leu de volta (%1): %2"), first, problem));
  }
  read_back = first;
}

void TBackupEngine::TImpl::Prune() {
  if (sources_missing) {
    view.AddWarning(
        Tr("TBackupEngine", "faltavam pastas de origem: nenhuma cópia anterior foi apagada"));
    return;
  }
  TPrunePlan plan = PlanPrune(DestinationDirectory(), Owner(), definition->Keep, calendar);
  for (const std::string& warning : plan.warnings) view.AddWarning(warning);
  // The new set, read back against its check file before the commit ended, is not read again.
  CheckNewest(plan, read_back);
  if (!plan.newest_damage.empty()) view.AddWarning(plan.newest_damage);
  for (const std::string& warning : CarryOutPrune(plan)) view.AddWarning(warning);
}

}  // namespace salvor
