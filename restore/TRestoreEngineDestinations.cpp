// Where a restore puts each section: in place, below a target folder, the first section
// elsewhere, or each section in a folder of its own.
#include "restore/TRestoreEngineImpl.h"

namespace salvor {

// The order matters: SetTarget first places every section below dir, then MoveFirstSection
// overrides the first section and those recorded below it; the reverse order would undo the move.
void TRestoreEngine::ChangeDestination(const std::string& dir) {
  if (impl_->status != TRestoreStatus::Idle) return;
  SetTarget(dir);
  MoveFirstSection(dir);
}

void TRestoreEngine::MoveFirstSection(const std::string& dir) {
  TImpl& d = *impl_;
  if (d.status != TRestoreStatus::Idle) return;
  if (d.catalogue->SectionCount() == 0 || d.recorded_paths.empty()) return;
  // The recorded path, not the current one, is matched, so earlier moves do not change which
  // sections count as below the first.
  const std::string base = d.recorded_paths[0];
  d.catalogue->Section(0)->SetPath(dir);
  const std::string moved = d.catalogue->Section(0)->Path;
  if (!d.roots.empty()) d.roots[0] = moved;
  for (int32_t i = 1; i < d.catalogue->SectionCount() && i < (int32_t)d.recorded_paths.size();
       ++i) {
    std::string rest;
    // Either path read as a Windows path makes both the comparison and the join use Windows rules.
    const bool windows = d.WindowsPath(d.recorded_paths[i]) || d.WindowsPath(base);
    if (PathBelow(d.recorded_paths[i], base, rest, windows)) {
      // For example, base /home/u and recorded /home/u/Docs give rest Docs, placed below the moved
      // path; an empty moved path becomes "/".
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
    // Recording dir as the root makes OpenDirectory create dir by path and open the rest below it
    // as recorded.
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
  // A negative or too large index gives the empty string.
  return section >= 0 && section < (int32_t)paths.size() ? paths[section] : std::string();
}

}  // namespace salvor
