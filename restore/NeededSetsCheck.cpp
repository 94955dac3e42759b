// The needed sets of a 106 version, checked quickly.
#include "restore/NeededSetsCheck.h"

#include <exception>

#include "archive/ArchiveFormat.h"
#include "archive/KeptHolders.h"
#include "integrity/VolumeDigests.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/ArchiveChecksums.h"
#include "routines/Translate.h"

namespace salvor {

void CheckNeededSets(const std::string& first_volume, TVerifyReport& report) {
  TArchiveHeader header;
  try {
    TArchiveReader in(first_volume);
    if (!ReadHeaderProperties(in, header)) return;
  } catch (const std::exception&) {
    return;  // the version's own check said what is wrong with it
  }
  if (!IsHoldingVersion(header.version)) return;
  const std::string dir = DirectoryOf(first_volume);
  for (const THolderSet& holder : header.properties.holders) {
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
