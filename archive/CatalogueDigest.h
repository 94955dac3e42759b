// The digest that identifies an archive: its catalogue's bytes without the volume count, which
// changes when a set is cut again. The check file, the recovery file and the set manifest record
// it.
#pragma once

#include <cstdint>

#include "integrity/Checksum.h"

namespace salvor {

class TArchiveReader;

// The digest of the first cat_size bytes of the archive open in `in` (HashWithoutVolumeCount).
// Throws TSalvorError ("Cabeçalho do arquivo truncado.") when cat_size cannot be a catalogue of
// it, and the file system's error when it cannot be read.
TDigest CatalogueDigestOf(TArchiveReader& in, int64_t cat_size);

}  // namespace salvor
