// The needed sets of a 106 version, checked quickly.
#include "restore/NeededSetsCheck.h"

#include <exception>

#include "archive/ArchiveFormat.h"
#include "archive/KeptHolders.h"
#include "archive/SealedHeader.h"
#include "integrity/VolumeDigests.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/ArchiveChecksums.h"
#include "routines/Translate.h"

namespace salvor {

void CheckNeededSets(const std::string& first_volume, TVerifyReport& report) {
  std::vector<THolderSet> holders;
  try {
    if (SealedHeaderOf(first_volume)) {
      // An encrypted set's manifest names them: its volumes are checked without its key.
      const std::optional<TSetManifest> manifest = ClaimedManifest(first_volume);
      if (!manifest || !manifest->key) return;
      holders = manifest->needs;
    } else {
      TArchiveHeader header;
      TArchiveReader in(first_volume);
      if (!ReadHeaderProperties(in, header) || !IsHoldingVersion(header.version)) return;
      holders = header.properties.holders;
    }
  } catch (const std::exception&) {
    return;  // the version's own check said what is wrong with it
  }
  const std::string dir = DirectoryOf(first_volume);
  for (const THolderSet& holder : holders) {
    std::string first;
    try {
      first = FindHolderSet(dir, holder);
    } catch (const TSalvorError& e) {
      report.problems.push_back(e.what());
      continue;
    }
    if (first.empty()) {
      report.problems.push_back(
          Fill(Tr("NeededSetsCheck",
                  "O conjunto %1, de que esta versão precisa, não foi encontrado em %2."),
               SetIdHex(holder.set_id), dir));
      continue;
    }
    const TArchiveChecksums checks = TArchiveChecksums::Find(first);
    if (!checks.present) continue;  // judged by its entries when they are read
    for (std::string& problem :
         CheckVolumeDigests(first, false, checks.data, &report.damaged_volumes)) {
      report.problems.push_back(std::move(problem));
    }
  }
}

}  // namespace salvor
