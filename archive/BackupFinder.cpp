// Finding files in the catalogues of backups.
#include "archive/BackupFinder.h"

#include "definitions/TMyBackup.h"
#include "archive/CatalogueReader.h"
#include "archive/EntrySelection.h"
#include "archive/TArchiveReader.h"
#include "routines/SearchFold.h"

namespace salvor {

namespace {

// The entries the mask chooses with accents ignored: mask and names compared in their folded
// forms.
TEntryPicks PickIgnoringAccents(const TMyBackup& catalogue, const std::string& mask) {
  // The mask is folded once. The section path, the relative directory and each name are folded as
  // they are compared, so both sides get the same folding.
  const std::string folded_mask = FoldForSearch(mask);
  const std::vector<std::string> relative = RelativeSectionPaths(catalogue);
  // PickAll only gives picks its shape; every entry is overwritten below.
  TEntryPicks picks = PickAll(catalogue, false);
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) {
    const TBackupSection& section = *catalogue.Section(s);
    const std::string path = FoldForSearch(section.Path);
    const std::string dir = FoldForSearch(relative[s]);
    for (int32_t f = 0; f < static_cast<int32_t>(picks[s].size()); ++f) {
      // An empty folded mask chooses nothing.
      picks[s][f] = !folded_mask.empty() &&
                    MaskChoosesFile(folded_mask, path, dir, FoldForSearch(section.GetFile(f).Name));
    }
  }
  return picks;
}

}  // namespace

bool FindInBackup(const std::string& first_volume, const std::string& mask,
                  std::vector<TFoundFile>& found, TFindMatch match) {
  TArchiveReader in(first_volume);
  TMyBackup catalogue;
  TArchiveHeader header;
  if (!ReadCatalogue(in, catalogue, header)) return false;
  // Case-only matching goes through PickByMasks with the mask as its single include and no
  // excludes.
  const TEntryPicks picks = match == TFindMatch::IgnoreAccents
                                ? PickIgnoringAccents(catalogue, mask)
                                : PickByMasks(catalogue, {mask}, {});
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) {
    const TBackupSection& section = *catalogue.Section(s);
    for (int32_t f = 0; f < static_cast<int32_t>(picks[s].size()); ++f) {
      if (!picks[s][f]) continue;
      // The completion time is left 0, meaning not known.
      found.push_back({first_volume, catalogue.Date, catalogue.Title, section.Path, s, f,
                       section.GetFile(f)});
    }
  }
  return true;
}

}  // namespace salvor
