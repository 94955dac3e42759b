// format_bench: the full format's first backup and restore next to the tools a user would pick
// instead, all run as programs on the same trees in the same rounds: salvor-cli in the full format
// and in the compatible one, restic, borg 1.2 (lz4), `tar -cf - | zstd -T0 -3` and `tar -czf`.
//   doc:   a copy of /usr/share/doc (cp -a, links kept);
//   home:  about 300 MB made from a seed: documents, photos, programs, a git repository, dotfiles;
//   small: 100,000 texts of 100 B to 8 KB, 100 in each folder.
// Each round runs every tool once per tree, one after the other in an order that turns from
// round to round: a first backup into an empty folder (wall time, peak memory, exit status), the
// bytes of every file the tool left there, a restore into an empty folder, and
// `diff -r --no-dereference` of the restored tree against the source (a difference prints FAIL).
// salvor's definition has one section: the tree, recursive, every name, hidden folders entered;
// its restore is `salvor-cli restore --target`. A sync comes before every measured run; archives
// and restored trees are deleted at the end of each round (a large deletion slows the next
// writer). The page cache is not dropped: each tree is read once, unmeasured, before its rounds.
// The tables give the median of each figure over the rounds; then salvor full's ratios to the
// others, each beside its goal (ok / FALHA). Tools that are missing are skipped with a line saying
// how to install them; the benchmark installs nothing.
// Usage: format_bench [--rounds N] [--only doc|home|small] [--tree PATH] [--work DIR] [--keep]
//   [--cli SALVOR_CLI] [--compression fast|normal|small] [--seed N]
// --tree backs up PATH instead of the made trees (it is never deleted); --work puts the scratch
// folder (trees, archives, logs) in DIR instead of the system's temporary folder, deleted at the
// end unless --keep; --compression writes Compression= into the full format's definition.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BenchSupport.h"
#include "bench/FormatTools.h"
#include "bench/FormatTrees.h"

namespace fs = std::filesystem;

namespace {

using namespace salvor::bench;

struct TOptions {
  fs::path work = fs::temp_directory_path();
  fs::path cli;
  fs::path tree;
  std::string only;
  std::string compression;
  int rounds = 3;
  unsigned seed = 1;
  bool keep = false;
};

// One tool's run on one tree in one round.
struct TRound {
  TTiming backup, restore;
  int64_t bytes = -1;
  bool restored = false;   // backup and restore both ended with status 0
  bool identical = false;  // and diff found no difference
};

// The medians of a tool's rounds that restored; none when no round did.
struct TFigures {
  double backup_s = 0, restore_s = 0, megabytes = 0, backup_peak_mb = 0, restore_peak_mb = 0;
  int failed = 0;  // rounds that did not restore, or restored a different tree
};

std::optional<TFigures> Summarise(const std::vector<TRound>& rounds) {
  TFigures f;
  std::vector<double> backup, restore, bytes, backup_peak, restore_peak;
  for (const TRound& r : rounds) {
    if (!r.restored || !r.identical) ++f.failed;
    if (!r.restored) continue;
    backup.push_back(r.backup.seconds);
    restore.push_back(r.restore.seconds);
    bytes.push_back(static_cast<double>(r.bytes));
    backup_peak.push_back(static_cast<double>(r.backup.peak_kb) / 1024);
    restore_peak.push_back(static_cast<double>(r.restore.peak_kb) / 1024);
  }
  if (backup.empty()) return std::nullopt;
  f.backup_s = Median(backup);
  f.restore_s = Median(restore);
  f.megabytes = Median(bytes) / 1e6;
  f.backup_peak_mb = Median(backup_peak);
  f.restore_peak_mb = Median(restore_peak);
  return f;
}

// The tool's backup and restore of the tree; their folders are left for the round's end, so
// that no measured run follows a large deletion (which costs the next writer here).
TRound RunOnce(TTool& tool, const TTree& tree, const fs::path& scratch, int round) {
  const fs::path store = scratch / "runs" / Slug(tool.Name()) / "store";
  const fs::path target = scratch / "runs" / Slug(tool.Name()) / "restored";
  fs::create_directories(store);
  fs::create_directories(target);
  std::ofstream(tool.Log(), std::ios::app) << "== " << tree.name << ", round " << round << "\n";
  TRound r;
  const std::string who = tool.Name() + ", " + tree.name + ", round " + std::to_string(round);
  auto fail = [&](const char* what, int status) {
    std::printf("    FAIL: %s: %s (status %d); the end of %s:\n", who.c_str(), what, status,
                tool.Log().c_str());
    PrintTail(tool.Log(), 5);
  };
  if (!tool.Prepare(tree.dir, store)) {
    fail("its set-up failed", -1);
    return r;
  }
  // What earlier runs left to write goes to disk first, so that no run pays for another's.
  sync();
  std::ofstream(tool.Log(), std::ios::app) << "-- backup\n";
  r.backup = tool.Backup(tree.dir, store);
  if (r.backup.status != 0) {
    fail("the backup failed", r.backup.status);
    return r;
  }
  r.bytes = DirectoryBytes(store);
  sync();
  std::ofstream(tool.Log(), std::ios::app) << "\n-- restore\n";
  r.restore = tool.Restore(tree.dir, store, target);
  if (r.restore.status != 0) {
    fail("the restore failed", r.restore.status);
    return r;
  }
  r.restored = true;
  r.identical = SameTree(tree.dir, tool.RestoredRoot(tree.dir, target), scratch, who);
  // The processor time (user, system) beside each wall time shows where a slow run spent it.
  std::printf(
      "    round %d  %-14s backup %6.2f s (%5.1fu %4.1fs) %7.1f MB  restore %6.2f s (%5.1fu"
      " %4.1fs)  %s\n",
      round, tool.Name().c_str(), r.backup.seconds, r.backup.user_seconds, r.backup.system_seconds,
      static_cast<double>(r.bytes) / 1e6, r.restore.seconds, r.restore.user_seconds,
      r.restore.system_seconds, r.identical ? "identical" : "DIFFERENT");
  std::fflush(stdout);
  return r;
}

void PrintTable(const std::vector<TTool*>& tools, const std::vector<std::optional<TFigures>>& f,
                int rounds) {
  std::printf("  %-14s %9s %11s %9s %12s %13s  %s\n", "tool", "backup", "archive", "restore",
              "peak backup", "peak restore", "restored");
  for (size_t i = 0; i < tools.size(); ++i) {
    if (!f[i]) {
      std::printf("  %-14s  no round restored (FAIL)\n", tools[i]->Name().c_str());
      continue;
    }
    std::printf("  %-14s %7.2f s %8.1f MB %7.2f s %9.1f MB %10.1f MB  ", tools[i]->Name().c_str(),
                f[i]->backup_s, f[i]->megabytes, f[i]->restore_s, f[i]->backup_peak_mb,
                f[i]->restore_peak_mb);
    if (f[i]->failed == 0) {
      std::printf("identical\n");
    } else {
      std::printf("FAIL in %d of %d rounds\n", f[i]->failed, rounds);
    }
  }
}

void PrintGoals(const TTree& tree, const std::vector<TTool*>& tools,
                const std::vector<std::optional<TFigures>>& f) {
  auto of = [&](const char* name) -> std::optional<TFigures> {
    for (size_t i = 0; i < tools.size(); ++i) {
      if (tools[i]->Name() == name) return f[i];
    }
    return std::nullopt;
  };
  const auto full = of("salvor full"), restic = of("restic"), borg = of("borg lz4"),
             zstd = of("tar|zstd -3");
  auto ratio = [&](const std::optional<TFigures>& a, const std::optional<TFigures>& b,
                   double TFigures::*field) -> std::optional<double> {
    if (!a || !b || (*b).*field <= 0) return std::nullopt;
    return (*a).*field / (*b).*field;
  };
  std::printf("  salvor full against the goals (%s):\n", tree.name.c_str());
  PrintGoal("first backup time ÷ restic's", ratio(full, restic, &TFigures::backup_s), 0.5, true);
  PrintGoal("first backup time ÷ borg lz4's", ratio(full, borg, &TFigures::backup_s), 1.0, true);
  PrintGoal("archive size ÷ restic's", ratio(full, restic, &TFigures::megabytes), 1.0, true);
  const bool small = tree.name == "small";
  PrintGoal("archive size ÷ tar|zstd -3's", ratio(full, zstd, &TFigures::megabytes),
            small ? 1.2 : 1.0, true, small ? "" : "(the goal without identical-content sharing)");
  PrintGoal("restore speed ÷ restic's", ratio(restic, full, &TFigures::restore_s), 2.0, false,
            "(restic's time ÷ salvor's)");
  PrintGoal("peak memory of the backup ÷ restic's", ratio(full, restic, &TFigures::backup_peak_mb),
            0.5, true);
  PrintGoal("peak memory of the restore ÷ restic's",
            ratio(full, restic, &TFigures::restore_peak_mb), 0.5, true);
  const bool identical = full && full->failed == 0;
  std::printf("    %s %6s   every round   %s\n", Padded("restored identical", 38).c_str(),
              identical ? "yes" : "no", identical ? "ok" : "FALHA");
}

void RunTree(TTree tree, const std::vector<TTool*>& tools, const TOptions& options,
             const fs::path& scratch, const char* what) {
  std::printf("\n== %s: %s, %lld files and links, %.1f MB\n", tree.name.c_str(), what,
              static_cast<long long>(tree.files), static_cast<double>(tree.bytes) / 1e6);
  const auto start = std::chrono::steady_clock::now();
  WarmUp(tree);
  std::printf("  warm-up read (unmeasured): %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  std::vector<std::vector<TRound>> rounds(tools.size());
  for (int round = 1; round <= options.rounds; ++round) {
    for (size_t k = 0; k < tools.size(); ++k) {
      const size_t i = (k + static_cast<size_t>(round - 1)) % tools.size();
      tools[i]->SetLog(scratch / "logs" / (tree.name + "-" + Slug(tools[i]->Name()) + ".log"));
      rounds[i].push_back(RunOnce(*tools[i], tree, scratch, round));
    }
    std::error_code ec;
    fs::remove_all(scratch / "runs", ec);
    sync();
  }
  std::vector<std::optional<TFigures>> figures;
  for (const auto& r : rounds) figures.push_back(Summarise(r));
  std::printf(
      "  medians of %d round(s); archive = bytes of every file left in the destination;"
      " MB = 10^6 bytes\n",
      options.rounds);
  PrintTable(tools, figures, options.rounds);
  PrintGoals(tree, tools, figures);
  std::fflush(stdout);
}

int Usage() {
  std::fprintf(stderr,
               "usage: format_bench [--rounds N] [--only doc|home|small] [--tree PATH] [--work DIR]"
               " [--keep] [--cli SALVOR_CLI] [--compression fast|normal|small] [--seed N]\n");
  return 2;
}

std::optional<TOptions> ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--keep") {
      o.keep = true;
    } else if (!has_value) {
      return std::nullopt;
    } else if (arg == "--rounds") {
      o.rounds = std::atoi(argv[++i]);
      if (o.rounds < 1 || o.rounds > 99) return std::nullopt;
    } else if (arg == "--only") {
      o.only = argv[++i];
      if (o.only != "doc" && o.only != "home" && o.only != "small") return std::nullopt;
    } else if (arg == "--tree") {
      o.tree = argv[++i];
    } else if (arg == "--work") {
      o.work = argv[++i];
    } else if (arg == "--cli") {
      o.cli = argv[++i];
    } else if (arg == "--compression") {
      o.compression = argv[++i];
      if (o.compression != "fast" && o.compression != "normal" && o.compression != "small") {
        return std::nullopt;
      }
    } else if (arg == "--seed") {
      o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      return std::nullopt;
    }
  }
#ifdef SALVOR_CLI_PATH
  if (o.cli.empty()) o.cli = DefaultCli(SALVOR_CLI_PATH);
#else
  if (o.cli.empty()) o.cli = DefaultCli(nullptr);
#endif
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<TOptions> parsed = ParseOptions(argc, argv);
  if (!parsed) return Usage();
  const TOptions& options = *parsed;
  std::error_code ec;
  if (!options.tree.empty() && !fs::is_directory(options.tree, ec)) {
    std::fprintf(stderr, "format_bench: %s is not a folder\n", options.tree.c_str());
    return 2;
  }
  std::string pattern = (options.work / "format-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "format_bench: cannot make a folder in %s\n", options.work.c_str());
    return 1;
  }
  // Canonical, so that the path salvor records is the one the compare looks under.
  const fs::path scratch = fs::canonical(pattern);
  fs::create_directories(scratch / "logs");

  std::printf(
      "format_bench: %s, %u cores, %d round(s), seed %u, Compression=%s\n", options.cli.c_str(),
      std::thread::hardware_concurrency(), options.rounds, options.seed,
      options.compression.empty() ? " (the program's default)" : options.compression.c_str());
  std::printf("scratch folder %s (logs in logs/)\n", scratch.c_str());
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  std::printf(
      "page cache: not dropped; each tree is read once, unmeasured, before its rounds;"
      " sync before every measured run; archives and restored trees deleted at the end of"
      " each round\n");
  std::printf(
      "salvor's archive: its volumes (.ZPV), check file (.ZPC) and manifest (.ZPM), no "
      "recovery file; restic's and borg's: the whole repository\n");

  const TToolSettings settings{options.cli, scratch, options.compression};
  std::vector<std::unique_ptr<TTool>> all = AllTools(settings);
  std::vector<TTool*> tools;
  for (const auto& tool : all) {
    const std::string missing = tool->Missing();
    if (missing.empty()) {
      tools.push_back(tool.get());
    } else {
      std::printf("skipped %s: %s\n", tool->Name().c_str(), missing.c_str());
    }
  }
  std::fflush(stdout);

  const fs::path trees = scratch / "trees";
  if (!options.tree.empty()) {
    TTree tree{"tree", fs::canonical(options.tree), 0, 0, {}};
    CountTree(tree);
    RunTree(tree, tools, options, scratch, options.tree.c_str());
  } else {
    struct TMaker {
      const char* name;
      const char* what;
      TTree (*make)(const fs::path&, unsigned);
    };
    const TMaker makers[] = {
        {"doc", "a copy of /usr/share/doc", [](const fs::path& r, unsigned) { return DocCopy(r); }},
        {"home", "a made home", MadeHome},
        {"small", "100,000 small texts", SmallTexts},
    };
    for (const TMaker& maker : makers) {
      if (!options.only.empty() && options.only != maker.name) continue;
      const auto start = std::chrono::steady_clock::now();
      const TTree tree = maker.make(trees, options.seed);
      std::printf("\n%s made in %.1f s\n", maker.name,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (tree.files == 0) {
        std::printf("%s: no files, skipped\n", maker.name);
        continue;
      }
      RunTree(tree, tools, options, scratch, maker.what);
      if (!options.keep) fs::remove_all(tree.dir, ec);
    }
  }

  std::printf("\nload average at end: %s\n", LoadAverage().c_str());
  if (options.keep) {
    std::printf("kept %s\n", scratch.c_str());
  } else {
    fs::remove_all(scratch, ec);
  }
  return 0;
}
