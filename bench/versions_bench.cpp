// versions_bench: many runs of one definition, each kept, next to restic and borg 1.2 (zstd,3)
// backing the same tree up into one repository each, all run as programs on the same trees in
// the same rounds.
//   doc:   a copy of /usr/share/doc (cp -a, links kept);
//   home:  about 300 MB made from a seed: documents, photos, programs, a git repository, dotfiles.
// Run 1 is a first backup into an empty folder. Before each of runs 2..N the tree is changed once
// (1 % of its files by default, chosen from a seed: bytes rewritten in the middle with the size
// kept, grown or shrunk, a few files renamed, deleted, and copied to new names) and then every
// tool backs that same state up, in an order that turns from run to run. Run N+1 changes nothing.
// The tree as it was at run K (6 by default) is copied aside; after the last run each tool
// restores that version into an empty folder, timed, and `diff -r --no-dereference` compares it
// with the copy (a difference prints FAIL).
// salvor-cli's definition is in the full format with KeepLast= N+1 (every run kept; the run with
// nothing changed then prunes nothing); its earlier version is restored by the first volume that
// `salvor-cli versions --json` gives for it. restic's snapshots are tagged run-1..; borg's archives
// are named so. A sync comes before every measured run; the page cache is not dropped, and each
// tree is read once, unmeasured, before its first run.
// The table gives per tool: run 1, the median of runs 2..N, the run with nothing changed, the
// room (apparent bytes of every file in the store) after run 1 and after run N and their ratio,
// the restore of version K, the peak memory of the backups (the largest over all runs) and of
// the restore. Then salvor's ratios to borg's and restic's, each beside its goal (ok / FALHA).
// Tools that are missing are skipped with a line saying how to install them.
// Usage: versions_bench [--runs N] [--restore-run K] [--only doc|home] [--tree PATH] [--work DIR]
//   [--keep] [--cli SALVOR_CLI] [--compression fast|normal|small] [--keep-last N]
//   [--changed PERCENT] [--seed N]
// --tree backs up a copy of PATH (made by cp -a in the scratch folder; PATH itself is never
// changed) instead of the made trees; --work puts the scratch folder in DIR instead of the
// system's temporary folder, deleted at the end unless --keep.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BenchSupport.h"
#include "bench/FormatTools.h"
#include "bench/FormatTrees.h"
#include "bench/TreeChanges.h"

namespace fs = std::filesystem;

namespace {

using namespace salvor::bench;

struct TOptions {
  fs::path work = fs::temp_directory_path();
  fs::path cli;
  fs::path tree;
  std::string only;
  std::string compression;
  int runs = 11;
  int restore_run = 0;  // 0: the 6th, or the last when there are fewer
  int keep_last = 0;    // 0: runs + 1, every run kept
  double changed = 1.0;  // percent of the files changed before each run
  unsigned seed = 1;
  bool keep = false;
};

// One tool's runs on one tree.
struct TToolRuns {
  std::vector<TTiming> backups;  // run 1..N+1, as far as they went
  int64_t room_first = -1, room_last = -1;
  TTiming restore;
  bool failed = false;  // a backup or the set-up failed: the later runs were not made
  bool restored = false, identical = false;

  std::optional<double> Seconds(size_t run) const {
    if (run < 1 || run > backups.size()) return std::nullopt;
    return backups[run - 1].seconds;
  }
  std::optional<double> MedianOfChanged(size_t runs) const {
    if (failed || backups.size() < runs) return std::nullopt;
    std::vector<double> seconds;
    for (size_t run = 2; run <= runs; ++run) seconds.push_back(backups[run - 1].seconds);
    return Median(seconds);
  }
  std::optional<double> PeakMB() const {
    if (backups.empty()) return std::nullopt;
    long peak = 0;
    for (const TTiming& t : backups) peak = std::max(peak, t.peak_kb);
    return static_cast<double>(peak) / 1024;
  }
};

fs::path StoreOf(const fs::path& scratch, const TTool& tool) {
  return scratch / "runs" / Slug(tool.Name()) / "store";
}

double MB(int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

// VmRSS of /proc/self/status, in MiB; 0 when it cannot be read.
double OwnResidentMB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
  }
  return 0;
}

// One backup of the tree by the tool as run `run`; the tool is marked failed when it does not
// end well (its log's end is printed).
void BackupOnce(TTool& tool, const TTree& tree, const fs::path& scratch, int run, int runs,
                TToolRuns& r) {
  const fs::path store = StoreOf(scratch, tool);
  std::ofstream(tool.Log(), std::ios::app) << "== " << tree.name << ", run " << run << "\n";
  sync();
  const TTiming t = tool.BackupVersion(tree.dir, store, "run-" + std::to_string(run));
  if (t.status != 0) {
    std::printf("    FAIL: %s, %s, run %d: the backup failed (status %d); the end of %s:\n",
                tool.Name().c_str(), tree.name.c_str(), run, t.status, tool.Log().c_str());
    PrintTail(tool.Log(), 5);
    r.failed = true;
    return;
  }
  r.backups.push_back(t);
  const int64_t room = DirectoryBytes(store);
  if (run == 1) r.room_first = room;
  if (run == runs) r.room_last = room;
  std::printf("    run %2d  %-14s %7.2f s (%6.1fu %5.1fs)  peak %7.1f MB  room %8.1f MB\n", run,
              tool.Name().c_str(), t.seconds, t.user_seconds, t.system_seconds,
              static_cast<double>(t.peak_kb) / 1024, MB(room));
  std::fflush(stdout);
}

// The tool's restore of version `run` into an empty folder, compared with the tree as it was.
void RestoreOnce(TTool& tool, const TTree& tree, const fs::path& saved, const fs::path& scratch,
                 int run, TToolRuns& r) {
  const fs::path target = scratch / "runs" / Slug(tool.Name()) / "restored";
  fs::create_directories(target);
  std::ofstream(tool.Log(), std::ios::app) << "== " << tree.name << ", restore of run " << run
                                           << "\n";
  sync();
  r.restore = tool.RestoreVersion(tree.dir, StoreOf(scratch, tool), "run-" + std::to_string(run),
                                  target);
  const std::string who = tool.Name() + ", " + tree.name + ", version " + std::to_string(run);
  if (r.restore.status != 0) {
    std::printf("    FAIL: %s: the restore failed (status %d); the end of %s:\n", who.c_str(),
                r.restore.status, tool.Log().c_str());
    PrintTail(tool.Log(), 5);
  } else {
    r.restored = true;
    r.identical = SameTree(saved, tool.RestoredRoot(tree.dir, target), scratch, who);
    std::printf("    restore of run %d  %-14s %7.2f s (%6.1fu %5.1fs)  peak %7.1f MB  %s\n", run,
                tool.Name().c_str(), r.restore.seconds, r.restore.user_seconds,
                r.restore.system_seconds, static_cast<double>(r.restore.peak_kb) / 1024,
                r.identical ? "identical" : "DIFFERENT");
  }
  std::error_code ec;
  fs::remove_all(target, ec);
  std::fflush(stdout);
}

void PrintTable(const std::vector<TTool*>& tools, const std::vector<TToolRuns>& runs,
                const TOptions& options, int restore_run) {
  // A heading over a column of columns characters, at its right (UTF-8: "–" is one character).
  auto heading = [](const std::string& text, size_t columns) {
    const std::string padded = Padded(text, columns);
    const size_t blanks = padded.size() - text.size();
    return std::string(blanks, ' ') + text;
  };
  std::printf("  %-14s %9s %s %10s %10s %s %7s %s %10s %11s  %s\n", "tool", "run 1",
              heading("runs 2–" + std::to_string(options.runs), 10).c_str(), "unchanged",
              "room 1", heading("room " + std::to_string(options.runs), 10).c_str(), "ratio",
              heading("restore " + std::to_string(restore_run), 10).c_str(), "peak runs",
              "peak restore", "restored");
  auto seconds = [](std::optional<double> s) {
    char text[32] = "        —";
    if (s) std::snprintf(text, sizeof text, "%7.2f s", *s);
    return std::string(text);
  };
  auto megabytes = [](int64_t bytes) {
    char text[32] = "         —";
    if (bytes >= 0) std::snprintf(text, sizeof text, "%7.1f MB", MB(bytes));
    return std::string(text);
  };
  for (size_t i = 0; i < tools.size(); ++i) {
    const TToolRuns& r = runs[i];
    char ratio[32] = "     —";
    if (r.room_first > 0 && r.room_last >= 0) {
      std::snprintf(ratio, sizeof ratio, "%6.2f×",
                    static_cast<double>(r.room_last) / static_cast<double>(r.room_first));
    }
    char peak[32] = "         —";
    if (const auto mb = r.PeakMB()) std::snprintf(peak, sizeof peak, "%7.1f MB", *mb);
    char restore_peak[32] = "         —";
    if (r.restored) {
      std::snprintf(restore_peak, sizeof restore_peak, "%7.1f MB",
                    static_cast<double>(r.restore.peak_kb) / 1024);
    }
    const char* restored = !r.restored ? "FAIL" : r.identical ? "identical" : "DIFFERENT";
    std::printf("  %-14s %9s %10s %10s %10s %10s %7s %10s %10s %11s  %s%s\n",
                tools[i]->Name().c_str(), seconds(r.Seconds(1)).c_str(),
                seconds(r.MedianOfChanged(static_cast<size_t>(options.runs))).c_str(),
                seconds(r.failed ? std::nullopt : r.Seconds(static_cast<size_t>(options.runs) + 1))
                    .c_str(),
                megabytes(r.room_first).c_str(), megabytes(r.room_last).c_str(), ratio,
                seconds(r.restored ? std::optional<double>(r.restore.seconds) : std::nullopt)
                    .c_str(),
                peak, restore_peak, restored, r.failed ? " (a backup failed)" : "");
  }
}

void PrintGoals(const TTree& tree, const std::vector<TTool*>& tools,
                const std::vector<TToolRuns>& runs, const TOptions& options, int restore_run) {
  auto of = [&](bool (*is)(const std::string&)) -> const TToolRuns* {
    for (size_t i = 0; i < tools.size(); ++i) {
      if (is(tools[i]->Name())) return &runs[i];
    }
    return nullptr;
  };
  const TToolRuns* salvor = of([](const std::string& n) { return n.starts_with("salvor"); });
  const TToolRuns* restic = of([](const std::string& n) { return n == "restic"; });
  const TToolRuns* borg = of([](const std::string& n) { return n.starts_with("borg"); });
  auto ratio = [](std::optional<double> a, std::optional<double> b) -> std::optional<double> {
    if (!a || !b || *b <= 0) return std::nullopt;
    return *a / *b;
  };
  const auto n = static_cast<size_t>(options.runs);
  auto median = [&](const TToolRuns* r) {
    return r != nullptr ? r->MedianOfChanged(n) : std::nullopt;
  };
  auto unchanged = [&](const TToolRuns* r) {
    return r != nullptr && !r->failed ? r->Seconds(n + 1) : std::nullopt;
  };
  auto room = [](const TToolRuns* r) -> std::optional<double> {
    if (r == nullptr || r->room_last < 0) return std::nullopt;
    return static_cast<double>(r->room_last);
  };
  auto restore = [](const TToolRuns* r) -> std::optional<double> {
    if (r == nullptr || !r->restored) return std::nullopt;
    return r->restore.seconds;
  };
  auto peak = [](const TToolRuns* r) {
    return r != nullptr ? r->PeakMB() : std::nullopt;
  };
  const std::string runs_text = "runs 2–" + std::to_string(n) + " median ÷ borg's";
  const std::string room_text = "room after " + std::to_string(n) + " runs ÷ restic's";
  const std::string restore_text = "restore of version " + std::to_string(restore_run) +
                                   " ÷ restic's";
  std::printf("  salvor full against the goals (%s):\n", tree.name.c_str());
  PrintGoal(runs_text.c_str(), ratio(median(salvor), median(borg)), 1.0, true);
  PrintGoal("run with nothing changed ÷ borg's", ratio(unchanged(salvor), unchanged(borg)), 1.0,
            true);
  PrintGoal(room_text.c_str(), ratio(room(salvor), room(restic)), 1.0, true);
  PrintGoal(restore_text.c_str(), ratio(restore(salvor), restore(restic)), 0.5, true);
  PrintGoal("peak memory of the runs ÷ restic's", ratio(peak(salvor), peak(restic)), 0.5, true,
            "(the largest over every run)");
  const bool identical = salvor != nullptr && salvor->restored && salvor->identical;
  std::printf("    %s %6s   %s\n",
              Padded("version " + std::to_string(restore_run) + " restored identical", 38).c_str(),
              identical ? "yes" : "no", identical ? "ok" : "FALHA");
}

void RunTree(const TTree& tree, const std::vector<TTool*>& tools, const TOptions& options,
             const fs::path& scratch, const char* what, int restore_run) {
  std::printf("\n== %s: %s, %lld files and links, %.1f MB\n", tree.name.c_str(), what,
              static_cast<long long>(tree.files), MB(tree.bytes));
  const auto start = std::chrono::steady_clock::now();
  WarmUp(tree);
  std::printf("  warm-up read (unmeasured): %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  // A run's child starts as a copy of this process, so its resident size is a floor of every
  // peak below.
  std::printf("  this benchmark's resident memory: %.1f MB (a floor of every peak)\n",
              OwnResidentMB());
  std::vector<TToolRuns> runs(tools.size());
  for (size_t i = 0; i < tools.size(); ++i) {
    tools[i]->SetLog(scratch / "logs" / (tree.name + "-" + Slug(tools[i]->Name()) + ".log"));
    fs::create_directories(StoreOf(scratch, *tools[i]));
    if (!tools[i]->Prepare(tree.dir, StoreOf(scratch, *tools[i]))) {
      std::printf("    FAIL: %s, %s: its set-up failed; the end of %s:\n",
                  tools[i]->Name().c_str(), tree.name.c_str(), tools[i]->Log().c_str());
      PrintTail(tools[i]->Log(), 5);
      runs[i].failed = true;
    }
  }
  const fs::path saved = scratch / ("version-" + std::to_string(restore_run));
  for (int run = 1; run <= options.runs + 1; ++run) {
    if (run == 1) {
      std::printf("  run 1: the first backup\n");
    } else if (run <= options.runs) {
      const TTreeChanges c =
          ChangeTree(tree.dir, options.changed / 100, options.seed * 1000 + static_cast<unsigned>(run),
                     std::to_string(run));
      std::printf(
          "  run %d: %lld files rewritten in the middle, %lld resized, %lld renamed, %lld deleted,"
          " %lld copied%s\n",
          run, static_cast<long long>(c.rewritten), static_cast<long long>(c.resized),
          static_cast<long long>(c.renamed), static_cast<long long>(c.deleted),
          static_cast<long long>(c.copied),
          c.skipped > 0 ? (" (" + std::to_string(c.skipped) + " could not be changed)").c_str()
                        : "");
    } else {
      std::printf("  run %d: nothing changed\n", run);
    }
    std::fflush(stdout);
    for (size_t k = 0; k < tools.size(); ++k) {
      const size_t i = (k + static_cast<size_t>(run - 1)) % tools.size();
      if (!runs[i].failed) BackupOnce(*tools[i], tree, scratch, run, options.runs, runs[i]);
    }
    if (run == restore_run) {
      if (Program({"cp", "-a", tree.dir.string(), saved.string()}).status != 0) {
        std::printf("    FAIL: cp -a of the tree as it was at run %d failed\n", run);
      }
    }
  }
  std::printf("  restore of the version of run %d, compared with the tree as it was then:\n",
              restore_run);
  for (size_t i = 0; i < tools.size(); ++i) {
    if (!runs[i].failed) RestoreOnce(*tools[i], tree, saved, scratch, restore_run, runs[i]);
  }
  std::printf(
      "\n  %s: run 1 = first backup; runs 2–%d = median; unchanged = run %d; room = apparent"
      " bytes of every file in the store after run 1 and run %d, and their ratio; MB = 10^6"
      " bytes (memory: MiB)\n",
      tree.name.c_str(), options.runs, options.runs + 1, options.runs);
  PrintTable(tools, runs, options, restore_run);
  PrintGoals(tree, tools, runs, options, restore_run);
  std::fflush(stdout);
  std::error_code ec;
  if (!options.keep) {
    fs::remove_all(scratch / "runs", ec);
    fs::remove_all(saved, ec);
  }
  sync();
}

int Usage() {
  std::fprintf(stderr,
               "usage: versions_bench [--runs N] [--restore-run K] [--only doc|home] [--tree PATH]"
               " [--work DIR] [--keep] [--cli SALVOR_CLI] [--compression fast|normal|small]"
               " [--keep-last N] [--changed PERCENT] [--seed N]\n");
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
    } else if (arg == "--runs") {
      o.runs = std::atoi(argv[++i]);
      if (o.runs < 2 || o.runs > 99) return std::nullopt;
    } else if (arg == "--restore-run") {
      o.restore_run = std::atoi(argv[++i]);
      if (o.restore_run < 1) return std::nullopt;
    } else if (arg == "--keep-last") {
      o.keep_last = std::atoi(argv[++i]);
      if (o.keep_last < 1) return std::nullopt;
    } else if (arg == "--changed") {
      o.changed = std::atof(argv[++i]);
      if (!(o.changed > 0 && o.changed <= 100)) return std::nullopt;
    } else if (arg == "--only") {
      o.only = argv[++i];
      if (o.only != "doc" && o.only != "home") return std::nullopt;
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
  if (o.restore_run > o.runs) return std::nullopt;
  if (o.restore_run == 0) o.restore_run = std::min(6, o.runs);
  if (o.keep_last == 0) o.keep_last = o.runs + 1;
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
    std::fprintf(stderr, "versions_bench: %s is not a folder\n", options.tree.c_str());
    return 2;
  }
  std::string pattern = (options.work / "versions-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "versions_bench: cannot make a folder in %s\n", options.work.c_str());
    return 1;
  }
  // Canonical, so that the path salvor records is the one the compare looks under.
  const fs::path scratch = fs::canonical(pattern);
  fs::create_directories(scratch / "logs");

  std::printf(
      "versions_bench: %s, %u cores, %d runs + 1 with nothing changed, %.3g %% of the files"
      " changed before each, version %d restored, seed %u\n",
      options.cli.c_str(), std::thread::hardware_concurrency(), options.runs, options.changed,
      options.restore_run, options.seed);
  std::printf("scratch folder %s (logs in logs/)\n", scratch.c_str());
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  std::printf(
      "salvor: salvor-cli backup DEF (Format=full, KeepLast=%d, Compression=%s), salvor-cli"
      " restore FIRST_VOLUME --target DIR (FIRST_VOLUME from salvor-cli versions DEF --json)\n",
      options.keep_last,
      options.compression.empty() ? "the program's default" : options.compression.c_str());
  std::printf(
      "restic: restic backup --tag run-K . ; restic restore latest --tag run-%d --target DIR\n",
      options.restore_run);
  std::printf(
      "borg: borg create --compression zstd,3 REPO::run-K . ; borg extract REPO::run-%d"
      " (in DIR)\n",
      options.restore_run);
  std::printf(
      "page cache: not dropped; each tree is read once, unmeasured, before its first run; sync"
      " before every measured run\n");

  TToolSettings settings{options.cli, scratch, options.compression};
  settings.keep_last = options.keep_last;
  settings.borg_compression = "zstd,3";
  std::vector<std::unique_ptr<TTool>> all = VersionTools(settings);
  std::vector<TTool*> tools;
  for (const auto& tool : all) {
    const std::string missing = tool->Missing();
    if (missing.empty()) {
      tools.push_back(tool.get());
    } else {
      std::printf("skipped %s: %s\n", tool->Name().c_str(), missing.c_str());
    }
  }
  if (!OnPath("restic") || !OnPath("borg")) {
    std::printf("the goals are ratios to restic's and borg's figures: apt-get install restic"
                " borgbackup\n");
  }
  std::fflush(stdout);

  const fs::path trees = scratch / "trees";
  fs::create_directories(trees);
  if (!options.tree.empty()) {
    // The runs change the tree: they work on a copy.
    TTree tree{"tree", trees / "tree", 0, 0, {}};
    if (Program({"cp", "-a", fs::canonical(options.tree).string(), tree.dir.string()}).status !=
        0) {
      std::printf("tree: cp -a did not copy everything; the tree is what it copied\n");
    }
    CountTree(tree);
    RunTree(tree, tools, options, scratch, options.tree.c_str(), options.restore_run);
  } else {
    struct TMaker {
      const char* name;
      const char* what;
      TTree (*make)(const fs::path&, unsigned);
    };
    const TMaker makers[] = {
        {"home", "a made home", MadeHome},
        {"doc", "a copy of /usr/share/doc", [](const fs::path& r, unsigned) { return DocCopy(r); }},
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
      RunTree(tree, tools, options, scratch, maker.what, options.restore_run);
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
