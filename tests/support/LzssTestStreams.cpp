/*
 * Runs strings through the process-wide LZSS codec with callbacks that record its output, write
 * sizes and read calls, and builds fixed-seed inputs and hex text for readable failures.
 */
#include "tests/support/LzssTestStreams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace salvor::lzss::test {

namespace {

// The callbacks hold run and next by reference, so the codec runs inside Run; with 10 bytes and
// read_chunk 4 the reads return 4, 4, 2, then 0.
TCodecRun Run(const std::string& input, int32_t read_chunk, bool compress) {
  TCodecRun run;
  size_t next = 0;
  LzssResetStream(
      [&](uint8_t* block) {
        ++run.read_calls;
        const size_t n = std::min<size_t>(static_cast<size_t>(read_chunk), input.size() - next);
        std::memcpy(block, input.data() + next, n);
        next += n;
        return static_cast<int32_t>(n);
      },
      [&](const uint8_t* block, int32_t count) {
        run.write_counts.push_back(count);
        run.output.append(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
      });
  if (compress) {
    LzssCompress();
  } else {
    LzssExpand();
  }
  return run;
}

}  // namespace

TCodecRun RunCompress(const std::string& input, int32_t read_chunk) {
  return Run(input, read_chunk, true);
}

TCodecRun RunExpand(const std::string& input, int32_t read_chunk) {
  return Run(input, read_chunk, false);
}

std::string Compress(const std::string& input, int32_t read_chunk) {
  return RunCompress(input, read_chunk).output;
}

std::string Expand(const std::string& input, int32_t read_chunk) {
  return RunExpand(input, read_chunk).output;
}

std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// CounterText(1, 2) gives "A0000001A0000002", eight characters per value.
std::string CounterText(int first, int last) {
  std::string s;
  char buf[16];
  for (int i = first; i <= last; ++i) {
    std::snprintf(buf, sizeof buf, "A%07d", i);
    s += buf;
  }
  return s;
}

// After each word a line end comes about one time in nine, else a space; the resize may cut the
// last word.
std::string WordText(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"backup", "restore", "volume",  "the",       "a",
                                       "of",     "file",    "section", "catalogue", "disk",
                                       "copy",   "to",      "and",     "in"};
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < size) {
    s += kWords[gen() % (sizeof kWords / sizeof kWords[0])];
    s += (gen() % 9 == 0) ? "\r\n" : " ";
  }
  s.resize(size);
  return s;
}

// buf holds the separating space, two digits and the terminating NUL; the first pair gets no
// space.
std::string Hex(const std::string& bytes) {
  std::string s;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%s%02X", s.empty() ? "" : " ", c);
    s += buf;
  }
  return s;
}

}  // namespace salvor::lzss::test
