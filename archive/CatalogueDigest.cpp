// An archive's catalogue digest.
#include "archive/CatalogueDigest.h"

#include <algorithm>
#include <vector>

#include "archive/TArchiveReader.h"
#include "archive/TArchiveWriter.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

TDigest CatalogueDigestOf(TArchiveReader& in, int64_t cat_size) {
  // Fewer than 20 bytes, or more than the file holds, cannot be a catalogue.
  if (cat_size < 20 || cat_size > in.Size()) {
    throw TSalvorError(Tr("CatalogueDigest", "Cabeçalho do arquivo truncado."));
  }
  TStreamHash hash;
  in.Seek(0);
  std::vector<char> buffer(1 << 16);
  // Reads in 64 KiB pieces. Passing the offset at lets HashWithoutVolumeCount place the volume
  // count wherever a piece boundary falls.
  for (int64_t at = 0; at < cat_size;) {
    const int64_t n = std::min<int64_t>(cat_size - at, static_cast<int64_t>(buffer.size()));
    in.Read(buffer.data(), n);
    HashWithoutVolumeCount(hash, at, buffer.data(), n);
    at += n;
  }
  return hash.Digest();
}

}  // namespace salvor
