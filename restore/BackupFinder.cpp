// Finding files in the catalogues of backups.
#include "restore/BackupFinder.h"

#include "definitions/TMyBackup.h"
#include "restore/CatalogueReader.h"
#include "restore/EntrySelection.h"
#include "restore/TArchiveReader.h"

namespace salvor {

// Returns false when the first volume's signature does not match; found is appended to, never
// cleared, so calls for several backups gather into one list.
bool FindInBackup(const std::string& first_volume, const std::string& mask,
                  std::vector<TFoundFile>& found) {
  TArchiveReader in(first_volume);
  TMyBackup catalogue;
  TArchiveHeader header;
  if (!ReadCatalogue(in, catalogue, header)) return false;
  // picks[s][f] is true for file f of section s that matches mask, with no exclusions.
  const TEntryPicks picks = PickByMasks(catalogue, {mask}, {});
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) {
    const TBackupSection& section = *catalogue.Section(s);
    for (int32_t f = 0; f < static_cast<int32_t>(picks[s].size()); ++f) {
      if (!picks[s][f]) continue;
      found.push_back({first_volume, catalogue.Date, catalogue.Title, section.Path, s, f,
                       section.GetFile(f)});
    }
  }
  return true;
}

}  // namespace salvor
