// A plain, slow LZSS coder written step by step from the stream's rules, with 32-bit links and
// byte-wise comparisons: the tests hold the fast codec's output against it on many inputs.
#pragma once

#include <cstdint>
#include <string>

namespace salvor::lzss::test {

struct TReferenceResult {
  std::string stream;
  uint64_t deep_inserts = 0;  // insertions whose search visited 30 or more levels
};

TReferenceResult ReferenceCompress(const std::string& data, bool splay = true);
std::string ReferenceExpand(const std::string& stream);

}  // namespace salvor::lzss::test
