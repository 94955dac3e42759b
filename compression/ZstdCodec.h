// zstd, the full format's codec: one frame per stored content, made on any thread with a
// compressor of that thread's own, read back with a bound on what it may give. A set may have a
// dictionary, trained from a sample of its small files, that every frame of a small file uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Errors.h"

struct ZSTD_CCtx_s;
struct ZSTD_DCtx_s;
struct ZSTD_CDict_s;
struct ZSTD_DDict_s;

namespace salvor {

// Bytes made by the codec, in order.
using TZstdSink = std::function<void(const uint8_t* bytes, size_t count)>;

// A frame that cannot be read: damaged, cut short, made with another dictionary, or giving
// more or fewer bytes than it may. what() says which, in Portuguese.
class TZstdFrameError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
};

// The levels the definitions choose from.
constexpr int32_t kZstdFast = 1;
constexpr int32_t kZstdNormal = 3;
constexpr int32_t kZstdSmall = 19;

// A set's dictionary, prepared once for compression at one level and for decompression. It is
// read-only once made and may be used by any number of threads at once.
class TZstdDictionary {
 public:
  // Throws TZstdFrameError for bytes that are not a zstd dictionary. Level 0: for decompression
  // only.
  TZstdDictionary(std::string bytes, int32_t level);
  ~TZstdDictionary();
  TZstdDictionary(const TZstdDictionary&) = delete;
  TZstdDictionary& operator=(const TZstdDictionary&) = delete;

  const std::string& Bytes() const { return bytes_; }
  uint32_t Id() const { return id_; }
  const ZSTD_CDict_s* ForCompression() const { return compress_; }
  const ZSTD_DDict_s* ForDecompression() const { return decompress_; }

 private:
  std::string bytes_;
  uint32_t id_ = 0;
  ZSTD_CDict_s* compress_ = nullptr;
  ZSTD_DDict_s* decompress_ = nullptr;
};

// Trains a dictionary of at most capacity bytes from samples (the bytes of each sample one
// after the other, sizes giving each one's length). The same samples give the same bytes.
// Returns an empty string when the samples are too few or too alike to make one.
std::string TrainZstdDictionary(const std::string& samples, const std::vector<size_t>& sizes,
                                size_t capacity);

class TZstdCompressor {
 public:
  TZstdCompressor();
  ~TZstdCompressor();
  TZstdCompressor(const TZstdCompressor&) = delete;
  TZstdCompressor& operator=(const TZstdCompressor&) = delete;

  // Starts a frame at level, with dictionary (nullptr: none), recording its content size when
  // pledged >= 0 (the bytes fed must then be exactly pledged), compressed by workers threads of
  // zstd's own (0: on the caller's thread). A frame made with one worker or more is the same
  // byte for byte whatever their number. No checksum: the set's check file has the digests.
  void Begin(int32_t level, const TZstdDictionary* dictionary, int64_t pledged,
             int32_t workers);
  // Compresses count bytes; what is ready goes to sink.
  void Feed(const uint8_t* bytes, size_t count, const TZstdSink& sink);
  // Ends the frame; the rest goes to sink. Throws TZstdFrameError when the bytes fed differ
  // from the pledged size.
  void End(const TZstdSink& sink);

 private:
  void Pump(const uint8_t* bytes, size_t count, bool end, const TZstdSink& sink);

  ZSTD_CCtx_s* context_;
  std::vector<uint8_t> out_;
};

class TZstdExpander {
 public:
  // Reads up to capacity stored bytes into buffer; 0 at the end of the frame's stored bytes.
  using TSource = std::function<size_t(uint8_t* buffer, size_t capacity)>;

  TZstdExpander();
  ~TZstdExpander();
  TZstdExpander(const TZstdExpander&) = delete;
  TZstdExpander& operator=(const TZstdExpander&) = delete;

  // Expands the one frame that source gives, with dictionary (nullptr: none), into sink, and
  // returns its length. Throws TZstdFrameError, having passed at most limit bytes to sink, when
  // the frame would give more than limit bytes, declares a content size other than limit, ends
  // before its stored bytes do (or they end before it), needs a dictionary it was not given or
  // another, or is damaged. Whatever source and sink throw passes out unchanged.
  int64_t Expand(const TSource& source, const TZstdDictionary* dictionary, int64_t limit,
                 const TZstdSink& sink);

 private:
  ZSTD_DCtx_s* context_;
  std::vector<uint8_t> in_;
  std::vector<uint8_t> out_;
};

}  // namespace salvor
