// The module's free functions over the one codec of the process.
#include "compression/LZSS32.h"

#include "compression/TLzssCodec.h"

namespace salvor {

namespace lzss {

TLzssCodec& ProcessCodec() {
  static TLzssCodec codec;
  return codec;
}

}  // namespace lzss

bool LzssStartup() { return lzss::ProcessCodec().Startup(); }

void LzssShutdown() { lzss::ProcessCodec().Shutdown(); }

void LzssResetStream(ReadBlockProc read, WriteBlockProc write) {
  lzss::ProcessCodec().ResetStream(std::move(read), std::move(write));
}

void LzssCompress() { lzss::ProcessCodec().Compress(); }

void LzssExpand() { lzss::ProcessCodec().Expand(); }

}  // namespace salvor
