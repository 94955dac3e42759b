#include "backup/FileCompressor.h"

#include <optional>
#include <vector>

#include "archive/ArchiveFormat.h"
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

namespace salvor {

namespace {

// The first block read of a file: the whole of a small file, or what decides whether a larger
// one is compressed at all.
constexpr int32_t kZstdFirstBlock = 128 * 1024;
// Blocks of a larger file after the first.
constexpr int32_t kZstdBlock = 256 * 1024;

// Whether zstd's fastest level makes count bytes shorter by at least 1/32: below that, the file
// is taken for incompressible and stored as it is.
bool ZstdShrinks(TZstdCompressor& zstd, const uint8_t* bytes, int32_t count) {
  size_t made = 0;
  const TZstdSink counter = [&made](const uint8_t*, size_t n) { made += n; };
  zstd.Begin(kZstdFast, nullptr, count, 0);
  zstd.Feed(bytes, static_cast<size_t>(count), counter);
  zstd.End(counter);
  return static_cast<int64_t>(made) < count - count / 32;
}

// Reads name once into out with zstd; false when its length differs from pledged (>= 0), out
// then holding an incomplete frame to be made again.
bool ZstdPass(TZstdCompressor& zstd, const std::string& name, int64_t pledged,
              const TZstdSettings& settings, TCompressedFile& out,
              const std::function<void(int32_t, int64_t)>& on_block, int64_t& size_at_open) {
  TByteFile source(name, TOpenMode::Read);
  size_at_open = source.Size();
  out.length = 0;
  out.raw = false;
  // One buffer per job's thread, kept from file to file: making (and zeroing) it again for every
  // small file cost more than reading the file.
  thread_local std::vector<uint8_t> block;
  if (block.size() < static_cast<size_t>(kZstdFirstBlock)) {
    block.resize(static_cast<size_t>(kZstdFirstBlock));
  }
  int32_t count = source.Read(block.data(), kZstdFirstBlock);
  TStreamHash content;
  std::optional<TContentHash> named;
  if (settings.name_contents && settings.content_key != nullptr) {
    named.emplace(settings.content_key, size_t{32});
  } else if (settings.name_contents) {
    named.emplace();
  }
  auto take = [&](int32_t n) {
    out.length += n;
    content.Update(block.data(), static_cast<size_t>(n));
    if (named) named->Update(block.data(), static_cast<size_t>(n));
    on_block(n, out.length);
  };
  const TZstdSink sink = [&out](const uint8_t* bytes, size_t n) {
    out.stored.Append(bytes, static_cast<int32_t>(n));
  };
  take(count);
  if (count < kZstdFirstBlock) {
    // The whole file: one frame, with the dictionary if it is small, or its bytes as they are
    // when the frame is no shorter.
    const bool small = settings.dictionary != nullptr && count <= settings.small_file;
    std::string frame;
    if (count > 0) {
      zstd.Begin(settings.level, small ? settings.dictionary : nullptr, count, 0);
      const TZstdSink into = [&frame](const uint8_t* bytes, size_t n) {
        frame.append(reinterpret_cast<const char*>(bytes), n);
      };
      zstd.Feed(block.data(), static_cast<size_t>(count), into);
      zstd.End(into);
    }
    if (count == 0 || static_cast<int64_t>(frame.size()) >= count) {
      out.kind = kStoredRaw;
      out.raw = true;
      out.stored.Append(block.data(), count);
    } else {
      out.kind = small ? kZstdDictionaryFrame : kZstdFrame;
      out.stored.Append(reinterpret_cast<const uint8_t*>(frame.data()),
                        static_cast<int32_t>(frame.size()));
    }
  } else if (!ZstdShrinks(zstd, block.data(), count)) {
    out.kind = kStoredRaw;
    out.raw = true;
    while (count > 0) {
      out.stored.Append(block.data(), count);
      count = source.Read(block.data(), kZstdFirstBlock);
      take(count);
    }
  } else {
    out.kind = kZstdFrame;
    const int64_t expected = pledged >= 0 ? pledged : size_at_open;
    zstd.Begin(settings.level, nullptr, pledged,
               settings.workers > 0 && expected >= settings.parallel_from ? settings.workers : 0);
    if (block.size() < static_cast<size_t>(kZstdBlock)) block.resize(static_cast<size_t>(kZstdBlock));
    while (count > 0) {
      if (pledged >= 0 && out.length > pledged) return false;
      zstd.Feed(block.data(), static_cast<size_t>(count), sink);
      count = source.Read(block.data(), kZstdBlock);
      take(count);
    }
    if (pledged >= 0 && out.length != pledged) return false;
    zstd.End(sink);
  }
  out.content = content.Digest();
  if (named) out.name = named->Finish();
  const int64_t size_at_end = source.Size();
  source.Close();
  out.changed = size_at_open != out.length || size_at_end != out.length;
  return true;
}

}  // namespace

void CompressFileZstd(TZstdCompressor& zstd, const std::string& name, int64_t listed_size,
                      const TZstdSettings& settings, TCompressedFile& out,
                      const std::function<void(int32_t, int64_t)>& on_block) {
  int64_t size_at_open = 0;
  // The frame records the listed length; a file whose length moved while it was read is read
  // again into a frame that records none.
  if (!ZstdPass(zstd, name, listed_size, settings, out, on_block, size_at_open)) {
    out.stored.Clear();
    ZstdPass(zstd, name, -1, settings, out, on_block, size_at_open);
    out.changed = true;
  }
  out.changed = out.changed || out.length != listed_size;
}

}  // namespace salvor
