// zstd frames as the full format stores them, and what a reader does with hostile ones.
#include "compression/ZstdCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/LzssTestStreams.h"

namespace salvor {
namespace {

// Builds deterministic text from ten fixed words chosen by an mt19937 seeded with seed, cut to
// exactly n bytes. The same seed always gives the same text.
std::string Words(size_t n, unsigned seed) {
  static const char* kWords[] = {"cópia ", "ficheiro ", "pasta ", "volume ", "dados ",
                                 "secção ", "catálogo ", "restauro ", "\n", "verificar "};
  std::mt19937 gen(seed);
  std::string text;
  while (text.size() < n) text += kWords[gen() % 10];
  text.resize(n);
  return text;
}

// Makes one frame with a fresh compressor. The tests pledge either the exact input size or -1 for
// a frame with no declared size.
std::string Compress(const std::string& bytes, int32_t level, const TZstdDictionary* dictionary,
                     int64_t pledged, int32_t workers = 0) {
  TZstdCompressor zstd;
  std::string frame;
  const TZstdSink into = [&frame](const uint8_t* b, size_t n) {
    frame.append(reinterpret_cast<const char*>(b), n);
  };
  zstd.Begin(level, dictionary, pledged, workers);
  // In pieces, as a file is read.
  for (size_t at = 0; at < bytes.size(); at += 100000) {
    const size_t n = std::min<size_t>(100000, bytes.size() - at);
    zstd.Feed(reinterpret_cast<const uint8_t*>(bytes.data() + at), n, into);
  }
  zstd.End(into);
  return frame;
}

// Expands frame with a source that gives at most piece bytes at a time.
std::string Expand(const std::string& frame, int64_t limit, const TZstdDictionary* dictionary,
                   size_t piece = 7000) {
  TZstdExpander expander;
  size_t at = 0;
  std::string out;
  const int64_t length = expander.Expand(
      [&](uint8_t* buffer, size_t capacity) {
        // Each call gives the smallest of capacity, piece and what is left, so a frame arrives
        // over many source calls and refills.
        const size_t n = std::min({capacity, piece, frame.size() - at});
        std::copy(frame.data() + at, frame.data() + at + n, buffer);
        at += n;
        return n;
      },
      dictionary, limit,
      [&](const uint8_t* b, size_t n) { out.append(reinterpret_cast<const char*>(b), n); });
  EXPECT_EQ(length, static_cast<int64_t>(out.size()));
  return out;
}

// Makes 200 samples of just over 900 bytes, each starting with the same "[Info]\nTitle=" header,
// so the trainer has shared content to find. The dictionary's capacity is 16 KB.
std::string TrainOn(unsigned seed) {
  std::string samples;
  std::vector<size_t> sizes;
  for (unsigned i = 0; i < 200; ++i) {
    const std::string s = "[Info]\nTitle=" + std::to_string(i * seed) + "\n" + Words(900, i + seed);
    samples += s;
    sizes.push_back(s.size());
  }
  return TrainZstdDictionary(samples, sizes, 16 * 1024);
}

TEST(ZstdCodecTest, FramesComeBackWholeAtEveryLevelWithOrWithoutADictionary) {
  const std::string dictionary_bytes = TrainOn(1);
  // An empty result would make the TZstdDictionary constructor below throw.
  ASSERT_FALSE(dictionary_bytes.empty());
  const struct {
    const char* what;
    std::string bytes;
    bool dictionary;
    int32_t workers;
  } cases[] = {
      {"vazio", "", false, 0},
      {"um byte", "x", false, 0},
      {"texto", Words(300000, 2), false, 0},
      {"ruído", lzss::test::RandomBytes(200000, 3), false, 0},
      {"pequeno com dicionário", "[Info]\nTitle=7\n" + Words(700, 9), true, 0},
      {"grande em vários núcleos", Words(9 << 20, 4), false, 2},
  };
  for (const int32_t level : {kZstdFast, kZstdNormal, kZstdSmall}) {
    // A new dictionary is made for each level, because its compression side is bound to the level
    // it was made with.
    const TZstdDictionary dictionary(dictionary_bytes, level);
    for (const auto& c : cases) {
      if (c.workers > 0 && level == kZstdSmall) continue;  // level 19 on 9 MB: slow, nothing new
      const TZstdDictionary* d = c.dictionary ? &dictionary : nullptr;
      const std::string frame =
          Compress(c.bytes, level, d, static_cast<int64_t>(c.bytes.size()), c.workers);
      EXPECT_EQ(Expand(frame, static_cast<int64_t>(c.bytes.size()), d), c.bytes)
          << c.what << " level " << level;
    }
  }
}

TEST(ZstdCodecTest, AFrameIsTheSameWhateverTheNumberOfWorkers) {
  const std::string text = Words(12 << 20, 5);
  const auto size = static_cast<int64_t>(text.size());
  // The frames made by 2 and 4 workers are compared byte for byte with this frame from 1 worker.
  const std::string one = Compress(text, kZstdNormal, nullptr, size, 1);
  for (const int32_t workers : {2, 4}) {
    EXPECT_EQ(Compress(text, kZstdNormal, nullptr, size, workers), one) << workers;
  }
}

TEST(ZstdCodecTest, TheSameSamplesTrainTheSameDictionary) {
  EXPECT_EQ(TrainOn(3), TrainOn(3));
  // A single 3-byte sample is too little to train on, so the trainer's error comes back as an
  // empty string.
  EXPECT_EQ(TrainZstdDictionary("abc", {3}, 4096), "");  // one sample makes none
}

TEST(ZstdCodecTest, HostileFramesFailWithoutGivingMoreThanTheirLimit) {
  const std::string text = Words(50000, 6);
  const std::string frame = Compress(text, kZstdNormal, nullptr, 50000);
  // unsized and bomb declare no content size, so only the running count against the limit can stop
  // them.
  const std::string unsized = Compress(text, kZstdNormal, nullptr, -1);
  const std::string zeros(8 << 20, '\0');
  const std::string bomb = Compress(zeros, kZstdNormal, nullptr, -1);  // no size declared
  // The two dictionaries come from different seeds. with_one is made with one, so expanding it
  // with other or with no dictionary must fail.
  const TZstdDictionary one(TrainOn(1), kZstdNormal), other(TrainOn(2), kZstdNormal);
  const std::string small = "[Info]\nTitle=1\n" + Words(800, 4);
  const auto small_size = static_cast<int64_t>(small.size());
  const std::string with_one = Compress(small, kZstdNormal, &one, small_size);
  std::string flipped = frame;
  // XOR with 0x5A changes one byte in the middle of the frame. The case below only requires a zstd
  // message, because which error appears depends on where the byte lands.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
  // In these cases, frame declares 50000 bytes, so limit 49999 trips the header check. The cut
  // frame ends with the source, and the empty frame reaches the end with left still at 1.
  const struct {
    const char* what;
    std::string frame;
    int64_t limit;
    const TZstdDictionary* dictionary;
    const char* said;  // part of the message
  } cases[] = {
      {"tamanho declarado diferente", frame, 49999, nullptr, "declara 50000"},
      {"cortado", frame.substr(0, frame.size() - 9), 50000, nullptr, "acaba antes do fim"},
      {"bytes a mais", frame + "lixo", 50000, nullptr, "bytes a mais"},
      {"sem tamanho, maior que o registo", unsized, 40000, nullptr, "mais de 40000"},
      {"bomba", bomb, 4096, nullptr, "mais de 4096"},
      {"dicionário em falta", with_one, small_size, nullptr, "precisa de um dicionário"},
      {"dicionário de outra cópia", with_one, small_size, &other, "outra cópia"},
      {"bits trocados", flipped, 50000, nullptr, "zstd"},
      {"vazio", "", 50000, nullptr, "acaba antes do fim"},
      {"não é zstd", "isto não é um bloco zstd", 10, nullptr, "danificado"},
  };
  for (const auto& c : cases) {
    TZstdExpander expander;
    size_t at = 0;
    int64_t given = 0;
    try {
      expander.Expand(
          [&](uint8_t* buffer, size_t capacity) {
            // Unlike Expand above, this source gives as much as fits, so the header and the
            // trailing "lixo" may arrive in a single read.
            const size_t n = std::min(capacity, c.frame.size() - at);
            std::copy(c.frame.data() + at, c.frame.data() + at + n, buffer);
            at += n;
            return n;
          },
          c.dictionary, c.limit,
          [&](const uint8_t*, size_t n) { given += static_cast<int64_t>(n); });
      // This is reached only if Expand returned normally for a hostile frame.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const TZstdFrameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos)
          << c.what << ": " << e.what();
    }
    // This is checked whether or not Expand threw. The sink may have received bytes before the
    // error, but never more than the limit.
    EXPECT_LE(given, c.limit) << c.what;
  }
}

TEST(ZstdCodecTest, AnExpanderServesFrameAfterFrame) {
  // A reader keeps one expander for every entry; a failed frame leaves nothing behind.
  TZstdExpander expander;
  const std::string a = Words(10000, 7), b = Words(20000, 8);
  const std::string fa = Compress(a, kZstdFast, nullptr, 10000);
  const std::string fb = Compress(b, kZstdSmall, nullptr, 20000);
  // The middle entry is the first 10 bytes of fa and is expected to fail. An empty text marks the
  // entries that are allowed to throw.
  for (const auto& [frame, text] : {std::pair{fa, a}, std::pair{fa.substr(0, 10), std::string()},
                                    std::pair{fb, b}}) {
    size_t at = 0;
    std::string out;
    try {
      expander.Expand(
          [&](uint8_t* buffer, size_t capacity) {
            const size_t n = std::min(capacity, frame.size() - at);
            std::copy(frame.data() + at, frame.data() + at + n, buffer);
            at += n;
            return n;
          },
          nullptr, static_cast<int64_t>(text.empty() ? 10000 : text.size()),
          [&](const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); });
      EXPECT_EQ(out, text);
    } catch (const TZstdFrameError&) {
      EXPECT_TRUE(text.empty());
    }
  }
}

TEST(ZstdCodecTest, BytesThatAreNotADictionaryAreRefused) {
  EXPECT_THROW(TZstdDictionary("não é um dicionário", kZstdNormal), TZstdFrameError);
  // An empty string with level 0 fails on its dictionary id before any libzstd dictionary is
  // created.
  EXPECT_THROW(TZstdDictionary("", 0), TZstdFrameError);
}

}  // namespace
}  // namespace salvor
