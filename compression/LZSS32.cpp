// The module's free functions over the one codec of the process.
#include "compression/LZSS32.h"

#include "compression/LzssTesting.h"
#include "compression/TLzssCodec.h"

namespace salvor {

namespace {

lzss::TLzssCodec& Codec() {
  static lzss::TLzssCodec codec;
  return codec;
}

}  // namespace

bool LzssStartup() { return Codec().Startup(); }

void LzssShutdown() { Codec().Shutdown(); }

void LzssResetStream(ReadBlockProc read, WriteBlockProc write) {
  Codec().ResetStream(std::move(read), std::move(write));
}

void LzssCompress() { Codec().Compress(); }

void LzssExpand() { Codec().Expand(); }

namespace lzss {

void SetSplayEnabled(bool enabled) { Codec().Tree().splay_enabled_ = enabled; }

uint64_t TakeDeepInsertCount() {
  const uint64_t count = Codec().Tree().deep_inserts_;
  Codec().Tree().deep_inserts_ = 0;
  return count;
}

}  // namespace lzss

}  // namespace salvor
