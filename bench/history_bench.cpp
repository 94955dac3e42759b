// history_bench: listing the versions a definition keeps. One small backup (20 files of a few KB,
// made through the backup engine) is copied under 100 dated names; the listing reads each set's
// header and catalogue and applies the keep rule (PlanPrune, as `salvor-cli versions` does).
// Prints the best of five listings in ms. Goal: under a second for the 100 sets.
// Usage: history_bench [SETS] (default 100).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backup/TBackupEngine.h"
#include "bench/BenchSupport.h"
#include "definitions/TMyBackup.h"
#include "history/HistoryNames.h"
#include "history/Prune.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int sets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const fs::path root = fs::temp_directory_path() / ("history_bench_" + std::to_string(::getpid()));
  fs::create_directories(root / "src");
  for (int i = 0; i < 20; ++i) {
    std::ofstream(root / "src" / ("file" + std::to_string(i) + ".txt"))
        << std::string(static_cast<size_t>(1000 + 150 * i), static_cast<char>('a' + i));
  }
  {
    salvor::TMyBackup definition;
    definition.Label = "BENCH";
    definition.Destination = (root / "out").string();
    definition.Definitions.Add({(root / "src").string(), "*.*", "", 0, 0, ""});
    definition.Save((root / "def.zdf").string());
  }
  salvor::bench::TQuietBackupView view(false);
  salvor::TBackupEngine engine(view);
  engine.Open((root / "def.zdf").string());
  engine.Run();
  const fs::path first = root / "out" / "BENCH.ZPV";
  for (int i = 0; i < sets; ++i) {
    salvor::TCivilTime t{2026, 1 + i / 28 % 12, 1 + i % 28, 12, 0, 0};
    t.year += i / (28 * 12);
    fs::copy_file(first, root / "out" / (salvor::DatedBase("BENCH", t) + ".ZPV"));
  }
  const salvor::TKeepRule rule{sets, 0, 0, 0};
  double best = 1e9;
  size_t listed = 0;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const salvor::TPrunePlan plan = salvor::PlanPrune((root / "out").string(), "BENCH", rule);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ms);
    listed = plan.versions.size();
  }
  fs::remove_all(root);
  std::printf("versions listed: %zu, best of 5: %.1f ms (goal: under 1000 ms) %s\n", listed, best,
              best < 1000 ? "ok" : "SLOW");
  return best < 1000 && listed == static_cast<size_t>(sets + 1) ? 0 : 1;
}
