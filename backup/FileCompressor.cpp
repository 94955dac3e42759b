#include "backup/FileCompressor.h"

#include <vector>

#include "platform/TByteFile.h"

namespace salvor {

namespace {

// Whether LZSS makes the count bytes of block shorter.
bool Shrinks(lzss::TLzssCodec& codec, const uint8_t* block, int32_t count) {
  bool given = false;
  int64_t written = 0;
  codec.ResetStream(
      [&](uint8_t* into) {
        if (given) return 0;
        given = true;
        std::copy(block, block + count, into);
        return count;
      },
      [&written](const uint8_t*, int32_t n) { written += n; });
  codec.Compress();
  return written < count;
}

}  // namespace

void CompressFile(lzss::TLzssCodec& codec, const std::string& name, int64_t listed_size,
                  bool store_raw, TCompressedFile& out,
                  const std::function<void(int32_t, int64_t)>& on_block) {
  TByteFile source(name, TOpenMode::Read);
  const int64_t size_at_open = source.Size();
  out.length = 0;
  out.raw = false;
  // The first block, read ahead when the file may be stored as it is: it decides how.
  std::vector<uint8_t> first;
  int32_t first_count = 0;
  if (store_raw) {
    first.resize(kLzssBlockSize);
    first_count = source.Read(first.data(), kLzssBlockSize);
    out.raw = first_count > 0 && !Shrinks(codec, first.data(), first_count);
  }
  TStreamHash content;
  if (out.raw) {
    int32_t count = first_count;
    while (count > 0) {
      out.length += count;
      content.Update(first.data(), static_cast<size_t>(count));
      on_block(count, out.length);
      out.stored.Append(first.data(), count);
      count = source.Read(first.data(), kLzssBlockSize);
    }
  } else {
    bool ended = false;  // the end, once seen, stays the end for the codec
    bool first_given = !store_raw;
    codec.ResetStream(
        [&](uint8_t* block) {
          int32_t count = 0;
          if (!first_given) {
            first_given = true;
            std::copy(first.data(), first.data() + first_count, block);
            count = first_count;
          } else if (!ended) {
            count = source.Read(block, kLzssBlockSize);
          }
          ended = count == 0;
          out.length += count;
          content.Update(block, static_cast<size_t>(count));
          on_block(count, out.length);
          return count;
        },
        [&out](const uint8_t* block, int32_t count) { out.stored.Append(block, count); });
    codec.Compress();
  }
  out.content = content.Digest();
  const int64_t size_at_end = source.Size();
  source.Close();
  out.changed = out.length != listed_size || size_at_open != out.length ||
                size_at_end != out.length;
}

}  // namespace salvor
