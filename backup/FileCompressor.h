// Compression of one source file into its stored copy, on whichever thread calls it, with a codec
// of that thread's own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "archive/TStoredCopy.h"
#include "compression/TLzssCodec.h"
#include "compression/ZstdCodec.h"
#include "integrity/Checksum.h"
#include "integrity/ContentDigest.h"

namespace salvor {

// What one file gave: its stored (compressed) bytes and the length really read.
struct TCompressedFile {
  TCompressedFile(int64_t memory_limit, TCopyShare* share) : stored(memory_limit, share) {}
  TStoredCopy stored;
  // Bytes read up to the end of the file: what the entry holds, whatever the list said.
  int64_t length = 0;
  // stored holds the file's bytes as they are, not an LZSS stream.
  bool raw = false;
  // The entry's Compressed byte when the codec decides it (zstd: a frame, a frame with the
  // set's dictionary, or the bytes as they are); 0 for LZSS, where the lengths decide it.
  uint8_t kind = 0;
  // The file changed while it was read: its length differs from the listed one, or its size
  // on disk moved between the opening and the end of the reading.
  bool changed = false;
  // XXH3-128 of the bytes read: the content the entry gives back.
  TDigest content{};
  // BLAKE2b-256 of the bytes read, when the settings ask for it (TZstdSettings::name_contents).
  TContentDigest name{};
};

// Reads the file name to its end and compresses it through codec (started up) into out. With
// store_raw, a file whose first block LZSS does not make shorter is copied into out as it is
// (out.raw). on_block(count, length) is called after each block read, length being the bytes read so far; it
// may throw to abandon the file. Errors of the file system are thrown as TFileError naming the
// file (or the temporary directory, for the stored copy).
void CompressFile(lzss::TLzssCodec& codec, const std::string& name, int64_t listed_size,
                  bool store_raw, TCompressedFile& out, const std::function<void(int32_t, int64_t)>& on_block);

// Files of at least this many bytes are compressed by zstd's own workers on every core.
constexpr int64_t kParallelFrameBytes = 32 * 1024 * 1024;

// How the full format's files are compressed with zstd.
struct TZstdSettings {
  int32_t level = kZstdNormal;
  // The set's dictionary (nullptr: none) and the files it serves: up to small_file bytes.
  const TZstdDictionary* dictionary = nullptr;
  int64_t small_file = 0;
  // Files of at least parallel_from bytes are compressed by workers threads of zstd's own (the
  // frame is the same for any number of them, so the archive does not depend on it).
  int64_t parallel_from = 0;
  int32_t workers = 0;
  // The contents are also named by their BLAKE2b digest (a 106 set: TCompressedFile::name).
  bool name_contents = false;
  // An encrypted definition names them by a digest keyed with this (32 bytes), else nullptr.
  const uint8_t* content_key = nullptr;
};

// As CompressFile, with zstd: the file becomes one zstd frame that records its length
// (out.kind kZstdFrame, or kZstdDictionaryFrame with the dictionary), or is stored as it is
// (kStoredRaw, also an empty file) when zstd does not make its first block shorter.
void CompressFileZstd(TZstdCompressor& zstd, const std::string& name, int64_t listed_size,
                      const TZstdSettings& settings, TCompressedFile& out,
                      const std::function<void(int32_t, int64_t)>& on_block);

}  // namespace salvor
