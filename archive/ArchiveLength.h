// Whether the volumes of a backup hold the whole archive stream that its header records, checked
// when the backup is opened so that a truncated archive is reported before a run begins.
#pragma once

#include <string>

#include "definitions/TMyBackup.h"
#include "archive/CatalogueReader.h"

namespace salvor {

// Throws TFileError "Read beyond end of file" naming first_volume when the volumes that lie
// beside it (or the single archive file) hold fewer bytes than the recorded total length. A
// missing hard-disk volume is left to the run, which names it; diskette volumes other than the
// first cannot be seen before they are asked for, so only a one-diskette backup is checked.
void CheckComplete(const std::string& first_volume, const TMyBackup& catalogue,
                   const TArchiveHeader& header);

}  // namespace salvor
