// The full format's compression levels as a definition names them ([Info] Compression): "fast",
// "normal" (the default) and "small", with the zstd level and the Portuguese word of each.
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// "fast", "normal" or "small" for a value read in any case; any other value (or "") is "normal".
std::string CompressionName(std::string_view compression);
// The zstd level of a compression name: 1 for "fast", 3 for "normal", 19 for "small"; any other
// value counts as "normal".
int ZstdLevelOf(std::string_view compression);
// The word the windows and the command line show: "rápida", "normal" or "máxima".
std::string CompressionCaption(std::string_view compression);

}  // namespace salvor
