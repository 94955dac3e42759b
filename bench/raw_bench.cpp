// raw_bench: random data (photos, films and archives behave alike) backed up through LZSS (the
// automatic format) and stored as it is (Format=full), each run in its own process with one
// compression job. Prints the time, MB/s and archive size of each. Goals: the full format at
// least 3 times as fast as LZSS, and its archive at most 101% of the data plus 100 KB.
// Usage: raw_bench [MEGABYTES] (default 100).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "backup/TBackupEngine.h"
#include "bench/BenchSupport.h"
#include "definitions/Backunit.h"

namespace fs = std::filesystem;
using namespace salvor::bench;

namespace {

// One backup of dir in the given format, in a child process.
TTiming Backup(const fs::path& root, const fs::path& dir, const std::string& format) {
  const std::string definition = (root / (format + ".zdf")).string();
  salvor::TMyBackup d;
  d.Title = format;
  d.Label = format == "full" ? "FULL" : "AUTO";
  d.Destination = (root / "out").string();
  d.Options = 6;
  d.Format = format;
  salvor::TSecDefinition s;
  s.Path = dir.string();
  s.Include = "*.*";
  d.Definitions.Add(s);
  d.Save(definition);
  return InChild([&definition] {
    TQuietBackupView view(true);
    salvor::TBackupEngine engine(view);
    engine.SetJobs(1);
    if (!engine.Open(definition)) return 2;
    engine.Run();
    return engine.Completed() ? 0 : 3;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  std::string pattern = (fs::temp_directory_path() / "raw-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  fs::create_directories(root / "out");
  const size_t bytes = megabytes * 1000 * 1000;
  {
    std::string noise(bytes, '\0');
    std::mt19937_64 gen(42);
    for (size_t i = 0; i + 8 <= noise.size(); i += 8) {
      const uint64_t x = gen();
      for (int k = 0; k < 8; ++k) noise[i + k] = static_cast<char>(x >> (8 * k));
    }
    Write(root / "src" / "filme.mp4", noise.data(), noise.size());
  }
  std::printf("raw_bench: %zu MB of random data in %s\n", megabytes, root.c_str());
  double seconds[2] = {0, 0};
  const char* formats[2] = {"auto", "full"};
  for (int i = 0; i < 2; ++i) {
    const TTiming t = Backup(root, root / "src", formats[i]);
    seconds[i] = t.seconds;
    std::error_code ec;
    const auto size = fs::file_size(root / "out" / (i == 1 ? "FULL.ZPV" : "AUTO.ZPV"), ec);
    std::printf("  %-5s %6.2f s %7.1f MB/s  archive %6.2f%% of the data%s\n", formats[i],
                t.seconds, static_cast<double>(bytes) / 1e6 / t.seconds,
                ec ? 0.0 : 100.0 * static_cast<double>(size) / static_cast<double>(bytes),
                t.status == 0 ? "" : "  (failed)");
    if (i == 1 && !ec) {
      const bool fits = static_cast<double>(size) <= 1.01 * static_cast<double>(bytes) + 102400;
      std::printf("  full archive within 101%% + 100 KB: %s\n", fits ? "yes" : "NO");
    }
  }
  std::printf("  full/auto speed %.1fx (goal: at least 3x)\n", seconds[0] / seconds[1]);
  fs::remove_all(root);
  return 0;
}
