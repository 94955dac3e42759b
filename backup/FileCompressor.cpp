#include "backup/FileCompressor.h"

#include "platform/TByteFile.h"

namespace salvor {

void CompressFile(lzss::TLzssCodec& codec, const std::string& name, int64_t listed_size,
                  TCompressedFile& out, const std::function<void(int32_t, int64_t)>& on_block) {
  TByteFile source(name, TOpenMode::Read);
  const int64_t size_at_open = source.Size();
  out.length = 0;
  bool ended = false;  // the end, once seen, stays the end for the codec
  TStreamHash content;
  codec.ResetStream(
      [&](uint8_t* block) {
        const int32_t count = ended ? 0 : source.Read(block, kLzssBlockSize);
        ended = count == 0;
        out.length += count;
        content.Update(block, static_cast<size_t>(count));
        on_block(count, out.length);
        return count;
      },
      [&out](const uint8_t* block, int32_t count) { out.stored.Append(block, count); });
  codec.Compress();
  out.content = content.Digest();
  const int64_t size_at_end = source.Size();
  source.Close();
  out.changed = out.length != listed_size || size_at_open != out.length ||
                size_at_end != out.length;
}

}  // namespace salvor
