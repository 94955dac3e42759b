// lzss_bench: speed and size of the LZSS codec next to zlib levels 6 and 1 on the same bytes.
// Builds its corpora from the machine's own files: C headers (text), shared libraries and
// programs (executables), compressed files (incompressible), plus counter text that makes deep
// search trees. Also times the plain reference coder of the tests once, and checks that it gives
// the same stream. Usage: lzss_bench [MEGABYTES_PER_CORPUS] (default 20). Times are the thread's
// CPU time, best of two runs, into output buffers allocated and touched beforehand, so that other
// processes on the machine and page faults weigh as little as possible.
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "compression/LZSS32.h"
#include "compression/TLzssCodec.h"
#include "tests/support/LzssReferenceCoder.h"

namespace fs = std::filesystem;

namespace {

using salvor::bench::Gather;

constexpr int kRounds = 2;

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool IsHeader(const fs::path& p) { return p.extension() == ".h" || p.extension() == ".hpp"; }

bool IsExecutable(const fs::path& p) {
  const std::string name = p.filename().string();
  if (name.find(".so") == std::string::npos) return false;
  std::ifstream in(p, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  return std::memcmp(magic,
                     "\x7f"
                     "ELF",
                     4) == 0;
}

bool IsCompressed(const fs::path& p) {
  const auto ext = p.extension();
  return ext == ".gz" || ext == ".xz" || ext == ".bz2" || ext == ".png" || ext == ".jpg" ||
         ext == ".zip" || ext == ".jar";
}

std::string CounterText(size_t target) {
  std::string s;
  char buf[16];
  for (int i = 0; s.size() < target; ++i) {
    std::snprintf(buf, sizeof buf, "A%07d", i % 10000000);
    s += buf;
  }
  s.resize(target);
  return s;
}

// Tops up data with deflated copies of filler until it holds target bytes.
void TopUpCompressed(std::string& data, const std::string& filler, size_t target) {
  size_t from = 0;
  while (data.size() < target && !filler.empty()) {
    const size_t n = std::min<size_t>(1 << 20, filler.size() - from);
    uLongf size = compressBound(n);
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(filler.data() + from), n, 9);
    data.append(packed.data(), size);
    from = (from + n) % filler.size();
  }
  data.resize(std::min(data.size(), target));
}

// Runs input through the codec into out (whose capacity is kept from run to run).
void RunLzss(const std::string& input, bool compress, std::string& out) {
  out.clear();
  size_t next = 0;
  salvor::LzssResetStream(
      [&](uint8_t* block) {
        const size_t n = std::min<size_t>(salvor::kLzssBlockSize, input.size() - next);
        std::memcpy(block, input.data() + next, n);
        next += n;
        return static_cast<int32_t>(n);
      },
      [&](const uint8_t* block, int32_t count) {
        out.append(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
      });
  if (compress) {
    salvor::LzssCompress();
  } else {
    salvor::LzssExpand();
  }
}

// out must hold compressBound(input) bytes; returns the compressed size.
size_t ZlibCompress(const std::string& input, int level, std::string& out) {
  uLongf size = out.size();
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(input.data()), input.size(), level);
  return size;
}

// out must hold the original size; returns the expanded size.
size_t ZlibExpand(const std::string& input, size_t input_size, std::string& out) {
  uLongf size = out.size();
  uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(input.data()), input_size);
  return size;
}

template <typename F>
double Seconds(F&& f) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const double start = CpuSeconds();
    f();
    best = std::min(best, CpuSeconds() - start);
  }
  return best;
}

struct TFigures {
  double compress_s, expand_s;
  size_t size;
};

void Report(const char* who, const TFigures& f, size_t original, double zlib6_compress_s) {
  const double mb = original / 1e6;
  std::printf("  %-7s compress %6.1f MB/s  expand %7.1f MB/s  size %9zu (%5.1f%%)", who,
              mb / f.compress_s, mb / f.expand_s, f.size, 100.0 * f.size / original);
  if (zlib6_compress_s > 0) std::printf("  time/zlib-6 %.2fx", f.compress_s / zlib6_compress_s);
  std::printf("\n");
}

bool Bench(const char* name, const std::string& data) {
  std::printf("%s: %zu bytes\n", name, data.size());
  std::string packed, unpacked;
  packed.reserve(compressBound(data.size()) + data.size() / 8);
  unpacked.reserve(data.size());
  RunLzss(data, true, packed);  // touches the buffers
  RunLzss(packed, false, unpacked);
  TFigures ours{}, z6{}, z1{};
  ours.compress_s = Seconds([&] { RunLzss(data, true, packed); });
  ours.expand_s = Seconds([&] { RunLzss(packed, false, unpacked); });
  ours.size = packed.size();
  const bool ok = unpacked == data;

  std::string zpacked(compressBound(data.size()), '\0'), zunpacked(data.size(), '\0');
  for (auto [level, figures] : {std::pair{6, &z6}, std::pair{1, &z1}}) {
    figures->compress_s = Seconds([&] { figures->size = ZlibCompress(data, level, zpacked); });
    figures->expand_s = Seconds([&] { ZlibExpand(zpacked, figures->size, zunpacked); });
  }
  // The plain step-by-step coder of the tests: the classic tree coder's speed, and the same bytes.
  std::string classic;
  const double classic_s = CpuSeconds();
  classic = salvor::lzss::test::ReferenceCompress(data).stream;
  const double classic_compress_s = CpuSeconds() - classic_s;
  const bool same = classic == packed;

  Report("lzss", ours, data.size(), z6.compress_s);
  Report("zlib-6", z6, data.size(), 0);
  Report("zlib-1", z1, data.size(), z6.compress_s);
  std::printf("  classic compress %6.1f MB/s (plain tree coder; lzss is %.2fx its speed)%s\n",
              data.size() / 1e6 / classic_compress_s, classic_compress_s / ours.compress_s,
              same ? "" : "  ERROR: different stream");
  if (!ok) std::printf("  ERROR: the LZSS round trip did not give the input back\n");
  return ok && same;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t target = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20) * 1000 * 1000;
  std::string text, exec, packed;
  Gather(text, "/usr/include", target, IsHeader);
  Gather(exec, "/usr/lib", target, IsExecutable);
  Gather(packed, "/usr/share", target, IsCompressed);
  TopUpCompressed(packed, exec, target);
  std::printf("LZSS work area %zu bytes + two blocks of %d bytes = %zu bytes per run\n\n",
              sizeof(salvor::lzss::TLzssWorkArea), salvor::kLzssBlockSize,
              sizeof(salvor::lzss::TLzssWorkArea) + 2 * salvor::kLzssBlockSize);
  if (!salvor::LzssStartup()) return 1;
  bool ok = true;
  ok &= Bench("text (/usr/include headers)", text);
  ok &= Bench("executables (/usr/lib shared objects)", exec);
  ok &= Bench("compressed (/usr/share .gz .xz .png ...)", packed);
  ok &= Bench("counter text (A0000000 A0000001 ...)", CounterText(target));
  salvor::LzssShutdown();
  return ok ? 0 : 1;
}
