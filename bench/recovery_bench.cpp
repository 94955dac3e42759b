// recovery_bench: what writing a recovery file costs.
//   - the encoding of an archive's stream read from the page cache (two volumes joined), on one
//     core, at several percentages (goal: at least 300 MB/s);
//   - the memory it takes: the peak resident size that the encoding adds, for a stream and one
//     four times as large (goal: the same, bounded by a fixed number of blocks).
// Usage: recovery_bench [MEGABYTES] (default 256; the larger stream is 4 times as large, in
// $TMPDIR).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "integrity/RecoveryEncoder.h"
#include "integrity/RecoveryFile.h"
#include "platform/TByteFile.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes bytes of random noise into name, 1 MiB at a time.
void WriteNoise(const std::string& name, int64_t bytes, uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<uint64_t> chunk((1 << 20) / 8);
  salvor::TByteFile out(name, salvor::TOpenMode::Create);
  for (int64_t at = 0; at < bytes; at += 1 << 20) {
    for (auto& word : chunk) word = random();
    out.Write(chunk.data(), static_cast<int32_t>(std::min<int64_t>(bytes - at, 1 << 20)));
  }
  out.Close();
}

// CPU seconds of this process so far, user and system.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct TRun {
  double seconds = 0;      // wall clock
  double cpu_seconds = 0;  // on the one core it runs on (the machine may be shared)
  int64_t recovery_bytes = 0;
};

TRun Encode(const std::vector<std::string>& names, const std::vector<int64_t>& lengths,
            int32_t percent, const std::string& out_name) {
  salvor::TStreamParts parts(names, lengths, true);
  salvor::TArchiveIdentity identity;
  identity.version = 103;
  identity.label = "BENCH\0\0\0";
  identity.volume_count = static_cast<int32_t>(names.size());
  identity.total_length = parts.Length();
  salvor::TByteFile out(out_name, salvor::TOpenMode::Create);
  const auto start = Clock::now();
  const double cpu_start = CpuSeconds();
  salvor::WriteRecoveryFile(parts, identity, percent, out);
  out.Close();
  TRun run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpu_seconds = CpuSeconds() - cpu_start;
  run.recovery_bytes = static_cast<int64_t>(fs::file_size(out_name));
  fs::remove(out_name);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t mb = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 256;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = fs::path(tmp != nullptr ? tmp : "/tmp") / "recovery_bench";
  fs::create_directories(dir);
  const long base_peak = PeakKilobytes();
  for (const int64_t size_mb : {mb, 4 * mb}) {
    const int64_t half = size_mb << 19;
    const std::vector<std::string> names = {(dir / "B.ZPV").string(), (dir / "B.002").string()};
    WriteNoise(names[0], half, 1);
    WriteNoise(names[1], half, 2);
    const std::vector<int64_t> lengths = {half, half};
    const std::string out = (dir / "B.ZPR").string();
    Encode(names, lengths, 5, out);  // the stream into the page cache
    for (const int32_t percent : {1, 5, 10, 30}) {
      const long before = PeakKilobytes();
      const TRun run = Encode(names, lengths, percent, out);
      const salvor::TRecoveryShape shape = salvor::RecoveryShapeFor(2 * half, percent);
      std::printf("%lld MB, %d%% (k %d, m %d, %lld stripes): %.2f s, %.0f MB/s; CPU %.2f s, "
                  "%.0f MB/s on one core (goal >= 300); recovery file %.1f%% of the stream, "
                  "peak resident %ld KB (+%ld KB)\n",
                  static_cast<long long>(size_mb), percent, shape.data, shape.parity,
                  static_cast<long long>(shape.stripes), run.seconds,
                  static_cast<double>(size_mb) / run.seconds, run.cpu_seconds,
                  static_cast<double>(size_mb) / run.cpu_seconds,
                  100.0 * static_cast<double>(run.recovery_bytes) / static_cast<double>(2 * half),
                  PeakKilobytes(), PeakKilobytes() - std::max(before, base_peak));
      std::fflush(stdout);
    }
  }
  fs::remove_all(dir);
  return 0;
}
