// The recorded length of an archive against its volumes.
#include "archive/ArchiveLength.h"

#include "archive/VolumeLayout.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "archive/VolumeJoiner.h"
#include "routines/Wrotinas.h"

namespace salvor {

void CheckComplete(const std::string& first_volume, const TMyBackup& catalogue,
                   const TArchiveHeader& header) {
  const TVolumeLayout layout = VolumeLayoutOf(catalogue.Options);
  const bool diskettes = layout.diskettes;
  const bool joined = layout.joined;
  int64_t held = 0;
  // A single archive file, or a backup on one diskette, is measured by its first volume alone; a
  // backup on several diskettes returns unchecked.
  if (!joined || (diskettes && header.volume_count == 1)) {
    held = FileSizeOf(first_volume);
  } else if (diskettes) {
    return;
  } else {
    for (int32_t k = 1; k <= header.volume_count; ++k) {
      const std::string name = HardDiskVolumeName(first_volume, k);
      // A missing volume ends the check without an error, leaving the run to name it.
      if (!FileExists(name)) return;
      held += FileSizeOf(name);
    }
  }
  // held is the first volume's size or the sum of every hard-disk volume, compared with the
  // header's total_length.
  if (held < header.total_length) throw TFileError(kErrReadBeyondEnd, first_volume);
}

}  // namespace salvor
