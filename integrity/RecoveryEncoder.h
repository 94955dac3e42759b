// Writing the recovery file of an archive whose volumes are written: the stream is read once, a
// band of stripes at a time (for each of the k positions of a stripe, the band's blocks lie one
// after the other in the stream), and each stripe of the band encoded once its k blocks are in.
// What is held in memory is one band's data and parity blocks, whatever the archive's size
// (RecoveryBandStripes).
#pragma once

#include <functional>

#include "integrity/RecoveryFile.h"
#include "integrity/StreamParts.h"
#include "platform/TByteFile.h"

namespace salvor {

// Stripes of one band of stripes of k + m blocks: at most 4096 blocks (16 MiB) are held, and at
// most 256 data blocks (1 MiB) are read at once.
int64_t RecoveryBandStripes(int32_t data, int32_t parity);

// Writes the recovery file of the stream that parts hold (read strictly) into out (open, empty),
// for percent (1 to 100) and the archive's identity. step runs after every band (a window's
// events). Throws the file system's error.
void WriteRecoveryFile(TStreamParts& parts, const TArchiveIdentity& identity, int32_t percent,
                       TByteFile& out, const std::function<void()>& step = {});

// The same for a stream that read gives (count bytes at offset, all within the stream), of the
// volumes whose lengths are given (volume 1 first; they add up to the stream's length).
void WriteRecoveryFile(const TReadAt& read, const std::vector<int64_t>& volumes,
                       const TArchiveIdentity& identity, int32_t percent, TByteFile& out,
                       const std::function<void()>& step = {});

}  // namespace salvor
