// Reading back a file just written to a removable medium: it is synced and its pages are dropped
// from the cache first where the system allows (fdatasync, then posix_fadvise DONTNEED), so that
// the bytes read come from the medium rather than from memory.
#pragma once

#include <string>

#include "integrity/Checksum.h"

namespace salvor {

enum class TReadBackDigest {
  Plain,   // the XXH3-128 of the file's bytes, as TStreamHash gives it
  Volume,  // a volume's digest, as TVolumeHash gives it
};

// The digest of the whole file name as the medium holds it. Throws the file system's error.
TDigest ReadBackDigest(const std::string& name, TReadBackDigest kind);

}  // namespace salvor
