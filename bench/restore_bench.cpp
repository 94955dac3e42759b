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
#include "backup/TBackupView.h"
#include "definitions/Backunit.h"
#include "restore/TRestoreEngine.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

class TQuietBackupView : public salvor::TBackupView {
 public:
  void SetRunning(bool) override {}
  void SetGroupText(const std::string&) override {}
  void SetStage(const std::string&) override {}
  void SetCurrentFile(const std::string&) override {}
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t) override {}
  void SetSectionCounter(int32_t, int32_t) override {}
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  void ShowDefinition(const salvor::TMyBackup&) override {}
  bool DetailsShown() override { return false; }
  bool FormatWanted() override { return false; }
  bool AskDiskette(const std::string&) override { return false; }
  bool ConfirmCancel() override { return true; }
  void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ProcessEvents() override {}
};

// The restore window with its details shown, as a user would run it.
class TQuietRestoreView : public salvor::TRestoreView {
 public:
  std::string last_stage;
  void SetStage(const std::string& text) override { last_stage = text; }
  void SetCurrentFile(const std::string&) override {}
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t) override {}
  void SetSectionCounter(int32_t, int32_t) override {}
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  bool AskDiskette(int32_t) override { return false; }
  bool ConfirmCancel() override { return true; }
  void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ProcessEvents() override {}
  bool DetailsShown() override { return true; }
};

std::string Words(size_t n, unsigned seed) {
  static const char* kWords[] = {"salvor", "copia", "ficheiro",    "seguranca", "int",
                                 "return", "const", "std::string", "volume",    "seccao",
                                 "{",      "}",     ";\n"};
  std::mt19937 gen(seed);
  std::string out;
  while (out.size() < n) {
    out += kWords[gen() % (sizeof kWords / sizeof *kWords)];
    out += ' ';
  }
  out.resize(n);
  return out;
}

std::string Binary(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<char>((gen() % 4 == 0) ? gen() & 0xFF : i % 7);
  }
  return out;
}

void Write(const fs::path& path, const char* data, size_t n) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(data, static_cast<std::streamsize>(n));
}

struct TTree {
  std::string name;
  fs::path dir;
  int64_t files = 0;
  int64_t bytes = 0;
};

TTree MixedTree(const fs::path& root, size_t megabytes) {
  TTree t{"mixed", root / "mixed", 0, 0};
  const size_t half = megabytes * 1024 * 1024 / 2;
  const std::string text = Words(half, 1), code = Binary(half, 2);
  std::mt19937 gen(3);
  size_t at_text = 0, at_code = 0;
  for (int i = 0; at_text < text.size() || at_code < code.size(); ++i) {
    const bool is_text = (i % 2 == 0 && at_text < text.size()) || at_code >= code.size();
    const std::string& from = is_text ? text : code;
    size_t& at = is_text ? at_text : at_code;
    const size_t n = std::min<size_t>(from.size() - at, 20000 + gen() % 120000);
    Write(t.dir / ("d" + std::to_string(i % 8)) /
              ((is_text ? "texto" : "prog") + std::to_string(i) + (is_text ? ".h" : ".so")),
          from.data() + at, n);
    at += n;
    ++t.files;
    t.bytes += static_cast<int64_t>(n);
  }
  return t;
}

TTree SmallTree(const fs::path& root) {
  TTree t{"small", root / "small", 0, 0};
  const std::string text = Words(5000 * 4096 / 2, 4), code = Binary(5000 * 4096 / 2, 5);
  std::mt19937 gen(6);
  size_t at = 0;
  for (int i = 0; i < 5000; ++i) {
    const size_t n = 1024 + gen() % 3073;
    const std::string& from = i % 2 == 0 ? text : code;
    Write(t.dir / ("d" + std::to_string(i % 20)) / ("f" + std::to_string(i)),
          from.data() + at % (from.size() - 4096), n);
    at += n;
    ++t.files;
    t.bytes += static_cast<int64_t>(n);
  }
  return t;
}

// Runs fn in a child process; its wall time, or a negative time when it failed.
template <typename Fn>
double InChild(Fn fn) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

int Run(std::vector<std::string> args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Backs the tree up into work/NAME.ZPV through the backup engine; returns the first volume.
std::string MakeArchive(const TTree& tree, const fs::path& work) {
  salvor::TMyBackup d;
  d.SetTitle("Bench " + tree.name);
  d.SetLabel(tree.name);
  d.SetDestination(work.string());
  d.SetOptions(2 | 4);
  d.Definitions.Add({tree.dir.string(), "*.*", "", -1});
  const std::string def = (work / (tree.name + ".zdf")).string();
  d.Save(def);
  TQuietBackupView view;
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
  std::vector<TTree> trees = {MixedTree(work / "src", megabytes), SmallTree(work / "src")};
  bool met = true;
  for (const TTree& tree : trees) {
    const std::string archive = MakeArchive(tree, work);
    const std::string tarball = (work / (tree.name + ".tar.gz")).string();
    Run({"tar", "-czf", tarball, "-C", tree.dir.string(), "."});
    const fs::path out = work / "out";
    int round = 0;
    auto ours_once = [&] {
      const fs::path target = out / ("ours" + std::to_string(round++));
      return InChild([&] {
        TQuietRestoreView view;
        salvor::TRestoreEngine engine(view);
        if (!engine.OpenArchive(archive, salvor::rmRestore)) return 1;
        engine.MoveFirstSection(target.string());
        engine.Execute();
        return view.last_stage == "Terminado" ? 0 : 1;
      });
    };
    auto tar_once = [&] {
      const fs::path target = out / ("tar" + std::to_string(round++));
      fs::create_directories(target);
      return InChild([&] { return Run({"tar", "-xzf", tarball, "-C", target.string()}); });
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
