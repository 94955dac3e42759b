// How the format line names the full format's codec.
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// "zstd 3 (normal)": the codec, the level of a definition's Compression key and its word.
std::string CodecText(std::string_view compression);

}  // namespace salvor
