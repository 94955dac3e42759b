// restore_bench: the restore engine on archives of two trees, next to `tar -xzf` of the same
// trees in the same run.
//   mixed: about 20 MB in a few hundred files of text and executable-like content;
//   small: 5,000 files of 1-4 KB in 20 directories.
// The archives are made through the backup engine (one file each) and the tarballs with
// `tar -czf`; each extraction runs in its own process into a fresh directory, the two in
// alternating rounds; the best of five rounds counts.
// Prints files/s and MB/s (of restored bytes) of both, and the ratio ours/tar. Goal: at least
// tar's speed in MB/s and in files/s. Usage: restore_bench [MIXED_MEGABYTES] (default 20).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "backup/TBackupEngine.h"
#include "bench/BenchSupport.h"
#include "definitions/Backunit.h"
#include "restore/TQuietRestoreView.h"
#include "restore/TRestoreEngine.h"

namespace fs = std::filesystem;

namespace {

using namespace salvor::bench;

// The wall time of a run in a child process, or a negative time when it failed.
double Seconds(const TTiming& t) { return t.status == 0 ? t.seconds : -1; }

// Backs the tree up into work/NAME.ZPV through the backup engine; returns the first volume.
std::string MakeArchive(const TTree& tree, const fs::path& work) {
  salvor::TMyBackup d;
  d.SetTitle("Bench " + tree.name);
  d.SetLabel(tree.name);
  d.SetDestination(work.string());
  d.SetOptions(2 | 4);
  d.Definitions.Add({tree.dir.string(), "*.*", "", -1, 0, ""});
  const std::string def = (work / (tree.name + ".zdf")).string();
  d.Save(def);
  TQuietBackupView view(false);
  salvor::TBackupEngine engine(view);
  engine.Open(def);
  engine.Run();
  return engine.FirstVolumeName();
}

constexpr int kRounds = 5;

void Report(const char* what, const TTree& tree, double seconds) {
  std::printf("  %-12s %8.3f s %10.0f files/s %8.1f MB/s\n", what, seconds, tree.files / seconds,
              tree.bytes / seconds / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
  const fs::path work = fs::temp_directory_path() / ("restore_bench." + std::to_string(getpid()));
  fs::create_directories(work);
  std::vector<TTree> trees = {MixedTree(work / "src", megabytes, false, false),
                              SmallTree(work / "src", false)};
  bool met = true;
  for (const TTree& tree : trees) {
    const std::string archive = MakeArchive(tree, work);
    const std::string tarball = (work / (tree.name + ".tar.gz")).string();
    Program({"tar", "-czf", tarball, "-C", tree.dir.string(), "."});
    const fs::path out = work / "out";
    int round = 0;
    auto ours_once = [&] {
      const fs::path target = out / ("ours" + std::to_string(round++));
      return Seconds(InChild([&] {
        salvor::TQuietRestoreView view;  // with its details shown, as a user would run it
        salvor::TRestoreEngine engine(view);
        if (!engine.OpenArchive(archive, salvor::rmRestore)) return 1;
        engine.MoveFirstSection(target.string());
        engine.Execute();
        for (const std::string& error : view.errors) std::fprintf(stderr, "%s\n", error.c_str());
        return view.last_stage == "Terminado" ? 0 : 1;
      }));
    };
    auto tar_once = [&] {
      const fs::path target = out / ("tar" + std::to_string(round++));
      fs::create_directories(target);
      return Seconds(Program({"tar", "-xzf", tarball, "-C", target.string()}));
    };
    // Alternating rounds, so that both meet the same state of the file system and the machine.
    double ours = 1e9, tar = 1e9;
    for (int i = 0; i < kRounds; ++i) {
      const double a = i % 2 == 0 ? ours_once() : tar_once();
      const double b = i % 2 == 0 ? tar_once() : ours_once();
      const double o = i % 2 == 0 ? a : b, t = i % 2 == 0 ? b : a;
      if (o < 0 || t < 0) {
        ours = tar = -1;
        break;
      }
      ours = std::min(ours, o);
      tar = std::min(tar, t);
    }
    fs::remove_all(out);
    std::printf("%s: %lld files, %.1f MB (archive %.1f MB, tar.gz %.1f MB)\n", tree.name.c_str(),
                static_cast<long long>(tree.files), tree.bytes / 1e6, fs::file_size(archive) / 1e6,
                fs::file_size(tarball) / 1e6);
    if (ours < 0 || tar < 0) {
      std::printf("  a run failed\n");
      met = false;
      continue;
    }
    Report("salvor", tree, ours);
    Report("tar -xzf", tree, tar);
    std::printf("  ratio salvor/tar: %.2f (MB/s and files/s alike)\n", tar / ours);
    met = met && tar / ours >= 1.0;
  }
  fs::remove_all(work);
  std::printf("goal (at least tar's speed): %s\n", met ? "met" : "not met");
  return 0;
}
