// The earlier sets that a version storing only what changed (106) reads its other files from,
// checked by a quick verification as the version's own volumes are: each set found beside it
// and its volumes against its check file.
#pragma once

#include <string>

#include "restore/TArchiveVerifier.h"

namespace salvor {

// Adds to report a problem for each needed set that is not there and for each of their volumes
// that differs from its check file (named in damaged_volumes). Nothing for another version.
void CheckNeededSets(const std::string& first_volume, TVerifyReport& report);

}  // namespace salvor
