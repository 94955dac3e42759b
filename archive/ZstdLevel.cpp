/*
 * Builds the format line's codec text, such as "zstd 3 (normal)", from a Compression key.
 */
#include "archive/ZstdLevel.h"

#include "definitions/CompressionLevel.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string CodecText(std::string_view compression) {
  return "zstd " + IntToText(ZstdLevelOf(compression)) + " (" + CompressionCaption(compression) +
         ")";
}

}  // namespace salvor
