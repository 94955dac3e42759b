// The history of a run: keeping the current set under its dated name while the new one is put
// into place, reading the new one back before the commit ends, and deleting the sets the keep rule no longer
// names.
#include <ctime>

#include "archive/BackupChecks.h"
#include "backup/TBackupEngineImpl.h"
#include "history/ArchiveVersions.h"
#include "history/HistoryNames.h"
#include "history/Prune.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TQuietRestoreView.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// A dated base for a set completed at `completed` that no file of dir holds yet: the second is
// moved on while one does (two runs within one second).
std::string FreeDatedBase(const std::string& dir, const std::string& label, int64_t completed,
                          const TCalendar& calendar) {
  for (int64_t step = 0; step < 3600; ++step) {
    const std::string base = DatedBase(label, calendar.to_local(completed + step));
    if (SetFilesOf(dir, base).empty()) return base;
  }
  throw TFileError(kErrAccessDenied, JoinPath(dir, DatedBase(label, calendar.to_local(completed))));
}

}  // namespace

bool TBackupEngine::TImpl::HistoryWanted() const {
  return definition && definition->Keep.Any() && !IsDisketteDestination(*definition) &&
         !HasFlags(definition->Options, kOptDiskettes);
}

void TBackupEngine::TImpl::CheckHistoryListable() const {
  if (!HistoryWanted()) return;
  const std::string dir = DestinationDirectory();
  if (DirectoryExists(dir) && !DirectoryReadable(dir)) {
    throw TRefusedError(T("Não é possível ler a pasta de destino ") + dir +
                        T(": as cópias anteriores não podem ser guardadas nem apagadas."));
  }
}

std::vector<TRename> TBackupEngine::TImpl::KeepCurrentSet(const std::vector<TRename>& renames) {
  const int64_t now = clock ? clock() : static_cast<int64_t>(std::time(nullptr));
  // The new set carries its completion time: it dates the set when the next run keeps it.
  for (const TRename& rename : renames) SetFileUtcTime(rename.from, now);
  const std::string dir = DestinationDirectory(), label = definition->Label;
  const std::vector<std::string> current = SetFilesOf(dir, label);
  if (current.empty() || NameOf(current.front()) != label + ".ZPV") return {};
  // A set that is not a whole archive of the definition is kept too, under a dated name, and
  // never pruned (the prune names it): it may be the user's only copy of something.
  const std::string dated = FreeDatedBase(dir, label, FileUtcTime(current.front()), calendar);
  std::vector<TRename> kept;
  for (const std::string& file : current) {
    kept.push_back({file, JoinPath(dir, dated + "." + ExtensionOf(NameOf(file)))});
  }
  return kept;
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
    report = verifier.Verify(first);
  } catch (const TSalvorError& error) {
    problem = error.what();
  }
  if (problem.empty() && !report.problems.empty()) problem = report.problems.front();
  // The prune after the commit trusts this read-back instead of reading the set again: it must
  // have been made against the check file just put beside the archive.
  if (problem.empty() && !report.checksums) {
    problem = T("o ficheiro de verificação não foi lido");
  }
  if (problem.empty() && !quiet.errors.empty()) problem = quiet.errors.front();
  if (report.files_checked != definition->TotalFiles && problem.empty()) {
    problem = T("leram-se ") + std::to_string(report.files_checked) + " de " +
              std::to_string(definition->TotalFiles) + " ficheiros";
  }
  if (!problem.empty()) {
    throw TRefusedError(T("A cópia gravada não se leu de volta (") + first + "): " + problem);
  }
  read_back = first;
}

void TBackupEngine::TImpl::Prune() {
  if (sources_missing) {
    view.AddWarning(T("faltavam pastas de origem: nenhuma cópia anterior foi apagada"));
    return;
  }
  TPrunePlan plan =
      PlanPrune(DestinationDirectory(), definition->Label, definition->Keep, calendar);
  for (const std::string& warning : plan.warnings) view.AddWarning(warning);
  // The new set, read back against its check file before the commit ended, is not read again.
  CheckNewest(plan, read_back);
  if (!plan.newest_damage.empty()) view.AddWarning(plan.newest_damage);
  for (const std::string& warning : CarryOutPrune(plan)) view.AddWarning(warning);
}

}  // namespace salvor
