// A zstd entry of the full format on arbitrary bytes: the first four bytes give the length the
// catalogue records (below 1 MB), the fifth whether the set's dictionary is given, the rest is
// the frame. The expander must end (with the bytes or an error), never give more than the
// recorded length, and give the same bytes whatever the size of the pieces it is fed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compression/ZstdCodec.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace salvor;

// A dictionary trained once from fixed samples, as a set's would be.
const TZstdDictionary& Dictionary() {
  static const TZstdDictionary dictionary = [] {
    std::string samples;
    std::vector<size_t> sizes;
    for (int i = 0; i < 300; ++i) {
      std::string s = "[Secção" + std::to_string(i) + "]\nPath=/home/ana/Documentos/" +
                      std::to_string(i * 37) + "\nInclude=*.*\nRecurse=-1\n";
      for (int k = 0; k < i % 7; ++k) s += "Notas da reunião " + std::to_string(k) + "\n";
      samples += s;
      sizes.push_back(s.size());
    }
    return TZstdDictionary(TrainZstdDictionary(samples, sizes, 8192), 0);
  }();
  return dictionary;
}

// The expanded bytes, or "!" and the error's text.
std::string Run(const std::string& frame, int64_t limit, const TZstdDictionary* dictionary,
                size_t piece) {
  TZstdExpander expander;
  size_t at = 0;
  std::string out;
  try {
    expander.Expand(
        [&](uint8_t* buffer, size_t capacity) {
          const size_t n = std::min({capacity, piece, frame.size() - at});
          std::copy(frame.data() + at, frame.data() + at + n, buffer);
          at += n;
          return n;
        },
        dictionary, limit,
        [&](const uint8_t* bytes, size_t count) {
          out.append(reinterpret_cast<const char*>(bytes), count);
        });
  } catch (const TZstdFrameError& e) {
    if (static_cast<int64_t>(out.size()) > limit) fuzz::Fail("gave more than the limit");
    return std::string("!") + e.what();
  }
  if (static_cast<int64_t>(out.size()) > limit) fuzz::Fail("gave more than the limit");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int64_t limit = (static_cast<int64_t>(data[0]) | static_cast<int64_t>(data[1]) << 8 |
                         static_cast<int64_t>(data[2]) << 16) &
                        0xFFFFF;
  const TZstdDictionary* dictionary = (data[4] & 1) != 0 ? &Dictionary() : nullptr;
  const std::string frame(reinterpret_cast<const char*>(data) + 5, size - 5);
  const std::string whole = Run(frame, limit, dictionary, 1 << 20);
  const std::string pieces = Run(frame, limit, dictionary, 13);
  if ((whole[0] == '!') != (pieces[0] == '!') || (whole[0] != '!' && whole != pieces)) {
    fuzz::Fail("the result depends on the size of the pieces");
  }
  return 0;
}
