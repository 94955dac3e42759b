// encryption_bench: what Encryption=1 costs. salvor-cli runs the full format on the same trees in
// the same rounds, once in the clear and once encrypted (its password in a file given through
// SALVOR_PASSWORD_FILE, the key's cost the program's own, measured on this machine):
//   doc:   a copy of /usr/share/doc;
//   home:  about 300 MB made from a seed: documents, photos, programs, a git repository, dotfiles;
//   small: 100,000 texts of 100 B to 8 KB.
// Each round, for each of the two (in an order that turns from round to round): a first backup
// into an empty folder, a second backup of the same tree (a whole set again, the definition
// keeping no versions), and a restore into an empty folder, diffed against the tree. The tables
// give medians; then the encrypted runs' wall time ÷ the clear ones', with the goal (at most
// 1.10), and the same with the key's opening taken off (every encrypted run that opens a key
// derives it once from the password: about a second, whatever the tree, measured in each round
// as the `list` of a one-file set, encrypted less in the clear; the first backup measures the
// cost, with one derivation, then wraps the new key with another): the median over the rounds
// of each round's ratio.
// Usage: encryption_bench [--rounds N] [--only doc|home|small] [--work DIR] [--keep] [--seed N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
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
  std::string only;
  int rounds = 3;
  unsigned seed = 1;
  bool keep = false;
};

struct TRound {
  double first = 0, second = 0, restore = 0;
  bool ok = false;
};

// What opening the key costs a salvor-cli process (the derivation, its memory taken and given
// back): `list` of a one-file set, encrypted less in the clear, the median of three. Measured
// again beside each round's runs, since the machine's pace drifts.
class TKeyCost {
 public:
  TKeyCost(const fs::path& cli, const fs::path& scratch, const fs::path& password)
      : cli_(cli), dir_(scratch / "key-cost"), env_{{"SALVOR_PASSWORD_FILE", password.string()}} {
    fs::create_directories(dir_ / "src");
    std::ofstream(dir_ / "src" / "a.txt") << "a";
    for (int encrypted = 0; encrypted < 2; ++encrypted) {
      const fs::path definition = dir_ / (encrypted ? "c.ZDF" : "p.ZDF");
      const fs::path store = dir_ / (encrypted ? "c" : "p");
      fs::create_directories(store);
      std::ofstream(definition) << "[Info]\nLabel=K\nDestination=" << store.string()
                                << "\nOptions=6\nFormat=full\nEncryption=" << encrypted
                                << "\nSections=1\n[Section1]\nPath=" << (dir_ / "src").string()
                                << "\nInclude=*\nRecurse=-1\n";
      Run({{cli_.string(), "backup", definition.string()}, {}, env_, {}});
    }
  }
  double Seconds() const {
    double cost[2] = {0, 0};
    for (int encrypted = 0; encrypted < 2; ++encrypted) {
      const fs::path set = dir_ / (encrypted ? "c" : "p") / "K.ZPV";
      std::vector<double> times;
      for (int i = 0; i < 3; ++i) {
        times.push_back(Run({{cli_.string(), "list", set.string()}, {}, env_, {}}).seconds);
      }
      cost[encrypted] = Median(times);
    }
    return cost[1] - cost[0];
  }

 private:
  fs::path cli_;
  fs::path dir_;
  std::vector<std::pair<std::string, std::string>> env_;
};

TRound RunOnce(TTool& tool, const TTree& tree, const fs::path& scratch, int round) {
  const fs::path store = scratch / "runs" / Slug(tool.Name()) / "store";
  const fs::path target = scratch / "runs" / Slug(tool.Name()) / "restored";
  fs::create_directories(store);
  fs::create_directories(target);
  std::ofstream(tool.Log(), std::ios::app) << "== " << tree.name << ", round " << round << "\n";
  TRound r;
  if (!tool.Prepare(tree.dir, store)) return r;
  sync();
  const TTiming first = tool.BackupVersion(tree.dir, store, "1");
  sync();
  const TTiming second = tool.BackupVersion(tree.dir, store, "2");
  sync();
  const TTiming restore = tool.RestoreVersion(tree.dir, store, "2", target);
  r.first = first.seconds;
  r.second = second.seconds;
  r.restore = restore.seconds;
  r.ok = first.status == 0 && second.status == 0 && restore.status == 0 &&
         SameTree(tree.dir, tool.RestoredRoot(tree.dir, target), scratch,
                  tool.Name() + ", " + tree.name);
  std::printf("    round %d  %-15s first %6.2f s  second %6.2f s  restore %6.2f s  %s\n", round,
              tool.Name().c_str(), r.first, r.second, r.restore, r.ok ? "identical" : "FAIL");
  std::fflush(stdout);
  return r;
}

void RunTree(TTree tree, const std::vector<TTool*>& tools, const TOptions& options,
             const fs::path& scratch, const TKeyCost& key_cost) {
  std::printf("\n== %s: %lld files and links, %.1f MB\n", tree.name.c_str(),
              static_cast<long long>(tree.files), static_cast<double>(tree.bytes) / 1e6);
  WarmUp(tree);
  std::vector<std::vector<TRound>> rounds(tools.size());
  std::vector<double> derivations_seen;
  for (int round = 1; round <= options.rounds; ++round) {
    derivations_seen.push_back(key_cost.Seconds());
    std::printf("    round %d  opening the key: %.2f s\n", round, derivations_seen.back());
    for (size_t k = 0; k < tools.size(); ++k) {
      const size_t i = (k + static_cast<size_t>(round - 1)) % tools.size();
      tools[i]->SetLog(scratch / "logs" / (tree.name + "-" + Slug(tools[i]->Name()) + ".log"));
      rounds[i].push_back(RunOnce(*tools[i], tree, scratch, round));
    }
    std::error_code ec;
    fs::remove_all(scratch / "runs", ec);
    sync();
  }
  std::vector<double> medians[2][3];
  // Each round's encrypted time less that round's openings of the key, over its clear time.
  std::vector<double> less_key[3];
  const int derivations[3] = {2, 1, 1};
  bool all_ok = true;
  for (size_t i = 0; i < 2; ++i) {
    for (const TRound& r : rounds[i]) {
      all_ok = all_ok && r.ok;
      medians[i][0].push_back(r.first);
      medians[i][1].push_back(r.second);
      medians[i][2].push_back(r.restore);
    }
  }
  for (size_t k = 0; k < rounds[0].size() && k < rounds[1].size(); ++k) {
    const double clear[3] = {rounds[0][k].first, rounds[0][k].second, rounds[0][k].restore};
    const double sealed[3] = {rounds[1][k].first, rounds[1][k].second, rounds[1][k].restore};
    for (int f = 0; f < 3; ++f) {
      less_key[f].push_back((sealed[f] - derivations[f] * derivations_seen[k]) / clear[f]);
    }
  }
  const char* names[3] = {"first backup", "second backup", "restore"};
  std::printf("  medians of %d round(s)     %10s %10s %8s %16s\n", options.rounds, "clear",
              "encrypted", "÷", "÷ less the key");
  for (int f = 0; f < 3; ++f) {
    const double clear = Median(medians[0][f]);
    const double sealed = Median(medians[1][f]);
    std::printf("    %-24s %8.2f s %8.2f s %8.2f %12.2f (%d×)\n", names[f], clear, sealed,
                sealed / clear, Median(less_key[f]), derivations[f]);
  }
  PrintGoal("second backup ÷ clear, less the key's opening", Median(less_key[1]), 1.10, true);
  PrintGoal("restore ÷ clear, less the key's opening", Median(less_key[2]), 1.10, true);
  std::printf("    restored identical in every round: %s\n", all_ok ? "yes" : "NO (FAIL)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep") {
      options.keep = true;
    } else if (i + 1 >= argc) {
      std::fprintf(stderr, "usage: encryption_bench [--rounds N] [--only doc|home|small] "
                           "[--work DIR] [--keep] [--seed N]\n");
      return 2;
    } else if (arg == "--rounds") {
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only") {
      options.only = argv[++i];
    } else if (arg == "--work") {
      options.work = argv[++i];
    } else if (arg == "--seed") {
      options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    }
  }
  const fs::path scratch = options.work / ("encryption_bench." + std::to_string(getpid()));
  fs::create_directories(scratch / "logs");
  TToolSettings settings;
  settings.cli = DefaultCli(SALVOR_CLI_PATH);
  settings.work = scratch;
  const std::unique_ptr<TTool> clear = FullSalvor(settings);
  settings.password_file = scratch / "palavra-passe";
  std::ofstream(settings.password_file) << "uma palavra-passe de ensaio\n";
  fs::permissions(settings.password_file, fs::perms::owner_read | fs::perms::owner_write);
  const std::unique_ptr<TTool> sealed = FullSalvor(settings);
  if (const std::string missing = clear->Missing(); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  std::printf("encryption_bench: %d round(s), load %s\n", options.rounds, LoadAverage().c_str());
  const TKeyCost key_cost(settings.cli, scratch, settings.password_file);
  const std::vector<TTool*> tools{clear.get(), sealed.get()};
  if (options.only.empty() || options.only == "doc") {
    RunTree(DocCopy(scratch / "trees"), tools, options, scratch, key_cost);
  }
  if (options.only.empty() || options.only == "home") {
    RunTree(MadeHome(scratch / "trees", options.seed), tools, options, scratch, key_cost);
  }
  if (options.only.empty() || options.only == "small") {
    RunTree(SmallTexts(scratch / "trees", options.seed), tools, options, scratch, key_cost);
  }
  if (!options.keep) {
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
  return 0;
}
