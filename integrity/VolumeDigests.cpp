// Volumes against their recorded digests.
#include "integrity/VolumeDigests.h"

#include "archive/VolumeJoiner.h"
#include "integrity/Checksum.h"
#include "platform/Errors.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

// Volume k is checked against data.volumes[k - 1]. The count comes from the check file, not from
// what is on disk. Volume 1 is first_volume itself; the others take their names from it through
// HardDiskVolumeName.
std::vector<std::string> CheckVolumeDigests(const std::string& first_volume, bool diskettes,
                                            const TCheckData& data,
                                            std::vector<std::string>* damaged,
                                            const std::atomic<bool>* stop) {
  std::vector<std::string> problems;
  // A diskette set gets an empty list here, so nothing is added to *damaged for it.
  if (diskettes) return problems;
  for (size_t k = 1; k <= data.volumes.size(); ++k) {
    const std::string name =
        k == 1 ? first_volume : HardDiskVolumeName(first_volume, static_cast<int32_t>(k));
    const TVolumeCheck& expected = data.volumes[k - 1];
    // A volume counts as damaged when its iteration added a line, whatever the cause: if problems
    // held 2 lines and a digest mismatch makes 3, the name goes to *damaged.
    const size_t before = problems.size();
    try {
      int64_t length = 0;
      const TDigest digest = VolumeFileDigest(name, &length, stop);
      // Length is compared first, and the digest only when the lengths agree, so each volume gives
      // at most one line.
      if (length != expected.length) {
        problems.push_back(Fill(Tr("VolumeDigests",
                                   "Volume %1 (%2) danificado: tem %3 bytes, o ficheiro de "
                                   "verificação regista %4"),
                                k, ShownText(name), GroupedCount(length),
                                GroupedCount(expected.length)));
      } else if (digest != expected.digest) {
        problems.push_back(Fill(
            Tr("VolumeDigests", "Volume %1 (%2) danificado: o código de verificação não confere"),
            k, ShownText(name)));
      }
    } catch (const TSalvorError& error) {
      // A TSalvorError while reading becomes an "unreadable" line and the loop goes on to the next
      // volume; other exception types pass up to the caller.
      problems.push_back(Fill(Tr("VolumeDigests", "Volume %1 (%2) ilegível: %3"), k,
                              ShownText(name), error.what()));
    }
    if (damaged != nullptr && problems.size() > before) damaged->push_back(name);
  }
  return problems;
}

}  // namespace salvor
