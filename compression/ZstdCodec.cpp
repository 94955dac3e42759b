// zstd frames and dictionaries through libzstd.
#include "compression/ZstdCodec.h"

// ZSTD_getFrameHeader (a frame's declared size) and ZDICT_trainFromBuffer_fastCover with fixed
// parameters.
#define ZSTD_STATIC_LINKING_ONLY
#define ZDICT_STATIC_LINKING_ONLY
#include <zdict.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <new>

#include "platform/Utf8.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// The largest window a frame may ask for when it is read (16 MB): the writer's levels never ask
// for more, and a hostile frame cannot make the reader reserve more.
constexpr int kWindowLogMax = 24;

// Turns any zstd error code into a TZstdFrameError that names the step, such as "reset" or
// "level", followed by the library's error name.
void Check(size_t code, const char* what) {
  if (ZSTD_isError(code)) {
    throw TZstdFrameError(std::string("zstd: ") + what + " (" + ZSTD_getErrorName(code) + ")");
  }
}

// The frame's fault, a whole sentence about "o bloco zstd".
[[noreturn]] void Damaged(const std::string& text) { throw TZstdFrameError(text); }

}  // namespace

TZstdDictionary::TZstdDictionary(std::string bytes, int32_t level) : bytes_(std::move(bytes)) {
  // ZDICT_getDictID gives 0 for bytes without a zstd dictionary header, an empty string included.
  id_ = ZDICT_getDictID(bytes_.data(), bytes_.size());
  if (id_ == 0)
    throw TZstdFrameError(Tr("ZstdCodec", "o dicionário zstd da cópia está danificado"));
  // The compression dictionary is bound to level, so a dictionary made with level 0 keeps
  // compress_ null and serves decompression only.
  if (level != 0) compress_ = ZSTD_createCDict(bytes_.data(), bytes_.size(), level);
  decompress_ = ZSTD_createDDict(bytes_.data(), bytes_.size());
  if ((level != 0 && compress_ == nullptr) || decompress_ == nullptr) {
    // A throwing constructor never runs the destructor, so both handles are freed here. The zstd
    // free functions accept null.
    ZSTD_freeCDict(compress_);
    ZSTD_freeDDict(decompress_);
    throw TZstdFrameError(Tr("ZstdCodec", "o dicionário zstd da cópia está danificado"));
  }
}

TZstdDictionary::~TZstdDictionary() {
  ZSTD_freeCDict(compress_);
  ZSTD_freeDDict(decompress_);
}

std::string TrainZstdDictionary(const std::string& samples, const std::vector<size_t>& sizes,
                                size_t capacity) {
  // No samples or no room gives an empty string without calling the trainer, and so does any
  // trainer error below.
  if (sizes.empty() || capacity == 0) return {};
  std::string dictionary(capacity, '\0');
  // One training with fixed parameters, on one thread: the same samples always give the same
  // dictionary, in about a tenth of a second for 8 MB (the library's default searches several
  // segment sizes and takes several times as long for a dictionary no better on file trees).
  ZDICT_fastCover_params_t params{};
  params.k = 1000;
  params.d = 8;
  params.f = 20;
  params.accel = 5;
  params.nbThreads = 1;
  params.zParams.compressionLevel = kZstdNormal;
  const size_t made = ZDICT_trainFromBuffer_fastCover(dictionary.data(), capacity, samples.data(),
                                                      sizes.data(),
                                                      static_cast<unsigned>(sizes.size()), params);
  if (ZDICT_isError(made)) return {};
  // The trainer reports how many bytes it wrote, which may be fewer than capacity.
  dictionary.resize(made);
  return dictionary;
}

TZstdCompressor::TZstdCompressor() : context_(ZSTD_createCCtx()) {
  if (context_ == nullptr) throw std::bad_alloc();
  // out_ takes the library's recommended output size, so each Pump round hands the sink at most
  // that many bytes.
  out_.resize(ZSTD_CStreamOutSize());
}

TZstdCompressor::~TZstdCompressor() { ZSTD_freeCCtx(context_); }

void TZstdCompressor::Begin(int32_t level, const TZstdDictionary* dictionary, int64_t pledged,
                            int32_t workers) {
  // Resetting both session and parameters drops any unfinished frame and every setting, dictionary
  // and pledged size from the previous Begin, so each frame depends only on the calls below.
  Check(ZSTD_CCtx_reset(context_, ZSTD_reset_session_and_parameters), "reset");
  Check(ZSTD_CCtx_setParameter(context_, ZSTD_c_compressionLevel, level), "level");
  Check(ZSTD_CCtx_setParameter(context_, ZSTD_c_checksumFlag, 0), "checksum");
  // With this flag and a pledged size, the frame header records the length, which the expander
  // compares with its limit. A negative pledged leaves the size unknown and the header declares
  // none.
  Check(ZSTD_CCtx_setParameter(context_, ZSTD_c_contentSizeFlag, 1), "content size");
  // With workers 0 or below, the setting keeps its reset value and compression runs on the
  // caller's thread.
  if (workers > 0) Check(ZSTD_CCtx_setParameter(context_, ZSTD_c_nbWorkers, workers), "workers");
  if (dictionary != nullptr) {
    Check(ZSTD_CCtx_refCDict(context_, dictionary->ForCompression()), "dictionary");
  }
  if (pledged >= 0) {
    Check(ZSTD_CCtx_setPledgedSrcSize(context_, static_cast<unsigned long long>(pledged)),
          "size");
  }
}

void TZstdCompressor::Feed(const uint8_t* bytes, size_t count, const TZstdSink& sink) {
  Pump(bytes, count, false, sink);
}

void TZstdCompressor::End(const TZstdSink& sink) { Pump(nullptr, 0, true, sink); }

void TZstdCompressor::Pump(const uint8_t* bytes, size_t count, bool end, const TZstdSink& sink) {
  ZSTD_inBuffer in{bytes, count, 0};
  // One call may neither take in all the input nor flush all the output into out_, so the loop
  // repeats and gives the sink whatever each round produced.
  for (;;) {
    ZSTD_outBuffer out{out_.data(), out_.size(), 0};
    const size_t left =
        ZSTD_compressStream2(context_, &out, &in, end ? ZSTD_e_end : ZSTD_e_continue);
    Check(left, "compression");
    if (out.pos > 0) sink(out_.data(), out.pos);
    // While continuing, the loop stops once every input byte is taken in. When ending, it stops
    // only when zstd returns 0, which means the frame is fully flushed.
    if (end ? left == 0 : in.pos == in.size) return;
  }
}

TZstdExpander::TZstdExpander() : context_(ZSTD_createDCtx()) {
  if (context_ == nullptr) throw std::bad_alloc();
  in_.resize(ZSTD_DStreamInSize());
  out_.resize(ZSTD_DStreamOutSize());
}

TZstdExpander::~TZstdExpander() { ZSTD_freeDCtx(context_); }

int64_t TZstdExpander::Expand(const TSource& source, const TZstdDictionary* dictionary,
                              int64_t limit, const TZstdSink& sink) {
  Check(ZSTD_DCtx_reset(context_, ZSTD_reset_session_and_parameters), "reset");
  // A frame that asks for a larger window fails in ZSTD_decompressStream and is reported below as
  // damaged.
  Check(ZSTD_DCtx_setParameter(context_, ZSTD_d_windowLogMax, kWindowLogMax), "window");
  if (dictionary != nullptr) {
    Check(ZSTD_DCtx_refDDict(context_, dictionary->ForDecompression()), "dictionary");
  }
  int64_t given = 0;
  bool first = true;
  // Starting at 1 means an empty source reaches the final check as a frame cut short.
  size_t left = 1;  // what ZSTD_decompressStream said: 0 once the frame is whole
  ZSTD_inBuffer in{in_.data(), 0, 0};
  for (;;) {
    // More is read only once the previous read is fully consumed. A source returning 0 ends the
    // loop.
    if (in.pos == in.size) {
      in.size = source(in_.data(), in_.size());
      in.pos = 0;
      if (in.size == 0) break;
      if (first) {
        first = false;
        ZSTD_frameHeader frame{};
        // This check runs on the first read only. ZSTD_getFrameHeader returns 0 only when the
        // whole header lies within that read, and a frame with no declared size skips the check.
        // For example, a header declaring 50000 with limit 49999 throws before any byte reaches
        // the sink.
        if (ZSTD_getFrameHeader(&frame, in_.data(), in.size) == 0 &&
            frame.frameContentSize != ZSTD_CONTENTSIZE_UNKNOWN &&
            frame.frameContentSize != static_cast<unsigned long long>(limit)) {
          Damaged(Fill(Tr("ZstdCodec", "o bloco zstd declara %1 bytes e o catálogo regista %2"),
                       IntToText(static_cast<int64_t>(frame.frameContentSize)), IntToText(limit)));
        }
      }
    }
    // Input that arrives after left became 0 lies beyond the end of the frame, so it counts as
    // trailing bytes.
    if (left == 0) Damaged(Tr("ZstdCodec", "o bloco zstd tem bytes a mais depois do fim"));
    while (in.pos < in.size && left != 0) {
      ZSTD_outBuffer out{out_.data(), out_.size(), 0};
      left = ZSTD_decompressStream(context_, &out, &in);
      if (ZSTD_isError(left)) {
        if (ZSTD_getErrorCode(left) == ZSTD_error_dictionary_wrong) {
          Damaged(dictionary == nullptr
                      ? Tr("ZstdCodec", "o bloco zstd precisa de um dicionário que a cópia não tem")
                      : Tr("ZstdCodec", "o bloco zstd foi feito com o dicionário de outra cópia"));
        }
        Damaged(
            Fill(Tr("ZstdCodec", "o bloco zstd está danificado (%1)"), ZSTD_getErrorName(left)));
      }
      // The piece is checked before the sink sees it, so the sink never receives more than limit
      // in total. For example, with limit 4096 and given 0, a first piece of 5000 bytes throws
      // with nothing passed on.
      if (static_cast<int64_t>(out.pos) > limit - given) {
        Damaged(
            Fill(Tr("ZstdCodec", "o bloco zstd expande-se em mais de %1 bytes"), IntToText(limit)));
      }
      given += static_cast<int64_t>(out.pos);
      if (out.pos > 0) sink(out_.data(), out.pos);
    }
  }
  // The source ran out while zstd still expected bytes of the frame.
  if (left != 0) Damaged(Tr("ZstdCodec", "o bloco zstd acaba antes do fim"));
  return given;
}

}  // namespace salvor
