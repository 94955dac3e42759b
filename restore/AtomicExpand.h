// Writes one restored file: its LZSS stream is expanded into a new temporary file beside the
// destination, which gets the recorded modification time and is then renamed over the
// destination. A failure leaves neither a partial file under the destination's name nor the
// temporary file; an existing symbolic link at the destination is replaced, never written
// through.
#pragma once

#include <cstdint>
#include <string>

#include "compression/LZSS32.h"

namespace salvor {

// dir is the destination's directory (it must exist), name the file name within it. read feeds
// the stored bytes to the expander (LzssStartup must have been called). Throws the file
// system's error, or whatever read throws.
void ExpandIntoFile(const std::string& dir, const std::string& name, int32_t dos_time,
                    const ReadBlockProc& read);

}  // namespace salvor
