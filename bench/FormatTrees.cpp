/*
 * Builds the trees format_bench backs up and checks restores against them. A single seeded mt19937
 * is passed by reference through every generator, and each generated file's name, size and content
 * seed are drawn from it in a fixed order. MadeHome calls Documents, Photos, Programs, Repository
 * and Dotfiles in turn, so an added or moved draw changes every later file. Each tree maker ends
 * with CountTree, which fills the TTree's counts from what is on disk. WarmUp, DirectoryBytes and
 * SameTree only read finished trees: they bring a tree into the page cache, sum its sizes, and
 * compare a restore with diff.
 */
#include "bench/FormatTrees.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

namespace salvor::bench {

namespace {

// Decimal megabyte, used both for the size budgets and for the 8 MB cap on copied files.
constexpr size_t kMB = 1000 * 1000;

// A size between low and high, spread evenly on a log scale (most sizes near low).
size_t LogUniform(std::mt19937& gen, size_t low, size_t high) {
  // u takes 24 random bits scaled into [0, 1), so the result lies in [low, high). For low 1000 and
  // high 1,000,000, u = 0.5 gives 1000 * 1000^0.5 ≈ 31,623, so half of all draws fall below 31.6
  // KB.
  const double u = static_cast<double>(gen() & 0xFFFFFF) / static_cast<double>(0x1000000);
  return static_cast<size_t>(static_cast<double>(low) *
                             std::pow(static_cast<double>(high) / static_cast<double>(low), u));
}

// n bytes that no codec shrinks.
std::string Noise(size_t n, std::mt19937& gen) {
  // gen advances by exactly one draw per call whatever n is, so later draws do not depend on the
  // file's size.
  std::mt19937_64 bytes(gen());
  // The 8 spare bytes let the last word write all its bytes. For n = 10, the words at i = 0 and i
  // = 8 fill bytes 0 to 15 of an 18-byte buffer, and resize then trims it to 10.
  std::string out(n + 8, '\0');
  for (size_t i = 0; i < n; i += 8) {
    const uint64_t word = bytes();
    // Lays the word out low byte first.
    for (int b = 0; b < 8; ++b) out[i + b] = static_cast<char>(word >> (8 * b));
  }
  out.resize(n);
  return out;
}

void WriteText(const fs::path& path, const std::string& text) {
  Write(path, text.data(), text.size());
}

std::string Numbered(const char* stem, int i, const char* extension) {
  char name[64];
  // Pads to four digits; a larger i simply makes a wider name, e.g. stem "IMG_", i 12345 and
  // extension ".jpg" give IMG_12345.jpg.
  std::snprintf(name, sizeof name, "%s%04d%s", stem, i, extension);
  return name;
}

bool AnyFile(const fs::path&) { return true; }
bool IsHeader(const fs::path& p) { return p.extension() == ".h"; }
// Matches ".so" anywhere in the name, so versioned names such as libz.so.1 count too.
bool IsLibrary(const fs::path& p) { return p.filename().string().find(".so") != std::string::npos; }

// Copies the machine's files below from (sorted, each below 8 MB) to the same relative names
// below to, until bytes are copied; returns what was copied.
size_t CopyFiles(const fs::path& from, const fs::path& to, size_t bytes,
                 bool (*keep)(const fs::path&)) {
  size_t copied = 0;
  for (const fs::path& file : RegularFiles(from, keep)) {
    // The budget is checked before each copy, so the last copy can overshoot bytes by up to 8 MB.
    if (copied >= bytes) break;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // Files whose size cannot be read are skipped along with the large ones.
    if (ec || size > 8 * kMB) continue;
    const fs::path target = to / fs::relative(file, from, ec);
    fs::create_directories(target.parent_path(), ec);
    // Only a successful copy adds to the count.
    if (fs::copy_file(file, target, ec)) copied += size;
  }
  return copied;
}

void Documents(const fs::path& home, size_t bytes, std::mt19937& gen) {
  static const char* kFolders[] = {"Trabalho",       "Pessoal",       "Facturas",
                                   "Escola",         "Receitas",      "Trabalho/Relatórios",
                                   "Trabalho/Actas", "Pessoal/Cartas"};
  // ".txt" is listed twice, so it is drawn twice as often as each other kind.
  static const char* kKinds[] = {".txt", ".md", ".txt", ".csv", ".html"};
  size_t made = 0;
  for (int i = 0; made < bytes; ++i) {
    // The last file is cut to what remains, so made stops exactly at bytes.
    const size_t n = std::min(bytes - made, LogUniform(gen, 1000, 1000 * 1000));
    const fs::path file = home / "Documentos" / kFolders[gen() % std::size(kFolders)] /
                          Numbered("documento-", i, kKinds[gen() % std::size(kKinds)]);
    WriteText(file, Prose(n, gen()));
    made += n;
  }
}

void Photos(const fs::path& home, size_t bytes, std::mt19937& gen) {
  size_t made = 0;
  for (int i = 0; made < bytes; ++i) {
    const size_t n = std::min(bytes - made, LogUniform(gen, 800 * 1000, 6 * kMB));
    // Years cycle through 2019 to 2024; i = 0, 9, 18 and every further ninth file is a PNG.
    const fs::path file = home / "Imagens" / std::to_string(2019 + i % 6) /
                          Numbered("IMG_", i, i % 9 == 0 ? ".png" : ".jpg");
    WriteText(file, Noise(n, gen));
    made += n;
  }
  // Music in a folder whose name is not ASCII.
  for (int i = 0; i < 3; ++i) {
    // Three 3 MB tracks, 9 MB added on top of the 140 MB photo budget.
    WriteText(home / "Música" / Numbered("faixa-", i, ".ogg"), Noise(3 * kMB, gen));
  }
}

void Programs(const fs::path& home, size_t bytes, std::mt19937& gen) {
  const fs::path to = home / "Programas";
  // /usr/bin may fill half the budget and libraries the rest; on a machine without that library
  // folder, or with too few files, the generated programs below make up the difference.
  size_t made = CopyFiles("/usr/bin", to / "bin", bytes / 2, AnyFile);
  made += CopyFiles("/usr/lib/x86_64-linux-gnu", to / "lib", bytes - made, IsLibrary);
  for (int i = 0; made < bytes; ++i) {
    const size_t n = std::min(bytes - made, LogUniform(gen, 20 * 1000, 4 * kMB));
    WriteText(to / "gerados" / Numbered("prog-", i, ""), Binary(n, gen()));
    made += n;
  }
}

// Runs git in the repository with a fixed author, dates and no user configuration, so that the
// same seed makes the same repository.
bool Git(const fs::path& repo, std::vector<std::string> args, int commit) {
  // Commit k is dated k days after a fixed second. With the fixed author, the same content gives
  // the same commit hashes.
  const std::string date = std::to_string(1700000000 + commit * 86400) + " +0000";
  // The -c settings must come before the subcommand; gc.auto=0 keeps git from packing objects
  // between commits.
  args.insert(args.begin(), {"git", "-c", "init.defaultBranch=main", "-c", "gc.auto=0", "-c",
                             "commit.gpgsign=false", "-c", "core.autocrlf=false"});
  const TTiming t = Run({args,
                         repo,
                         {{"GIT_CONFIG_NOSYSTEM", "1"},
                          {"GIT_CONFIG_GLOBAL", "/dev/null"},
                          {"GIT_AUTHOR_NAME", "Ana Silva"},
                          {"GIT_AUTHOR_EMAIL", "ana@example.org"},
                          {"GIT_COMMITTER_NAME", "Ana Silva"},
                          {"GIT_COMMITTER_EMAIL", "ana@example.org"},
                          {"GIT_AUTHOR_DATE", date},
                          {"GIT_COMMITTER_DATE", date}},
                         {}});
  return t.status == 0;
}

// A source tree of headers and notes, committed ten times with a few files changed and added
// each time; without git, a .git-like folder of compressed-looking objects.
void Repository(const fs::path& home, std::mt19937& gen) {
  const fs::path repo = home / "Projectos" / "biblioteca";
  // When the machine has under 6 MB of headers, 300 generated C files are written alongside
  // whatever was copied.
  if (CopyFiles("/usr/include", repo / "include", 6 * kMB, IsHeader) < 6 * kMB) {
    for (int i = 0; i < 300; ++i) {
      WriteText(repo / "src" / Numbered("modulo-", i, ".c"), Words(20000, gen()));
    }
  }
  WriteText(repo / "README.md", Prose(8000, gen()));
  // Listed before git init, so only working files are later edited, never files below .git.
  std::vector<fs::path> sources = RegularFiles(repo, AnyFile);
  if (!Git(repo, {"init", "-q"}, 0)) {
    for (int i = 0; i < 400; ++i) {
      // A four-digit name whose first two digits are the object folder. Names can repeat, and a
      // repeat overwrites the earlier file, so fewer than 400 objects may remain.
      const std::string name = Numbered("", static_cast<int>(gen() % 10000), "");
      WriteText(repo / ".git" / "objects" / name.substr(0, 2) / (name + "a9f3c1e0b7d2"),
                Noise(LogUniform(gen, 200, 60 * 1000), gen));
    }
    WriteText(repo / ".git" / "HEAD", "ref: refs/heads/main\n");
    WriteText(repo / ".git" / "refs" / "heads" / "main", std::string(40, 'e') + "\n");
    WriteText(repo / ".git" / "config", "[core]\n\trepositoryformatversion = 0\n");
    return;
  }
  for (int commit = 0; commit < 10; ++commit) {
    if (commit > 0) {
      // About one file in thirty gets 2000 bytes appended per commit; the same file can be picked
      // more than once.
      for (size_t i = 0; i < sources.size() / 30; ++i) {
        std::ofstream(sources[gen() % sources.size()], std::ios::app) << Prose(2000, gen());
      }
      for (int i = 0; i < 5; ++i) {
        // Commit 3 writes nota-0030.md to nota-0034.md, so the names never repeat across commits.
        WriteText(repo / "notas" / Numbered("nota-", commit * 10 + i, ".md"), Prose(5000, gen()));
      }
    }
    // Failures are ignored; anything left uncommitted is picked up by the next add.
    Git(repo, {"add", "-A"}, commit);
    Git(repo, {"commit", "-q", "-m", "Alteração " + std::to_string(commit)}, commit);
  }
}

void Dotfiles(const fs::path& home, std::mt19937& gen) {
  WriteText(home / ".bashrc", Words(4000, gen()));
  WriteText(home / ".profile", Words(800, gen()));
  WriteText(home / ".bash_history", Prose(200 * 1000, gen()));
  WriteText(home / ".gitconfig", "[user]\n\tname = Ana Silva\n\temail = ana@example.org\n");
  WriteText(home / ".ssh" / "config", "Host servidor\n\tHostName 192.0.2.10\n\tUser ana\n");
  for (const char* app : {"editor", "navegador", "musica", "correio"}) {
    WriteText(home / ".config" / app / "definicoes.conf",
              Prose(LogUniform(gen, 200, 40000), gen()));
  }
  for (int i = 0; i < 300; ++i) {
    WriteText(home / ".cache" / "miniaturas" / Numbered("", i, ".png"),
              Noise(LogUniform(gen, 5000, 40000), gen));
  }
  for (int i = 0; i < 200; ++i) {
    WriteText(home / ".local" / "share" / "notas" / Numbered("nota-", i, ".txt"),
              Prose(LogUniform(gen, 100, 20000), gen()));
  }
  // Left empty so the tree holds an empty folder. Unlike the calls below it, this one throws on
  // failure.
  fs::create_directories(home / "Transferências");
  std::error_code ec;
  fs::create_directories(home / ".local" / "bin", ec);
  // The relative target resolves to home/README.txt, which is written only afterwards; a symlink
  // may be created before its target exists.
  fs::create_symlink("../../README.txt", home / ".local" / "bin" / "leia-me", ec);
  fs::create_symlink("Documentos", home / "docs", ec);
  WriteText(home / "README.txt", Prose(3000, gen()));
}

}  // namespace

void CountTree(TTree& tree) {
  tree.files = 0;
  tree.bytes = 0;
  std::error_code ec;
  // An iterator error ends the walk, leaving the counts of what was seen so far.
  for (fs::recursive_directory_iterator it(tree.dir, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    // Links are tested first because is_regular_file follows them; otherwise a link to a file
    // would be counted with its target's size.
    if (it->is_symlink(sec)) {
      ++tree.files;
    } else if (it->is_regular_file(sec)) {
      ++tree.files;
      tree.bytes += static_cast<int64_t>(it->file_size(sec));
    }
  }
}

TTree DocCopy(const fs::path& root) {
  TTree t{"doc", root / "doc", 0, 0, {}};
  fs::create_directories(root);
  // Without /usr/share/doc, cp is not run and the tree stays empty; a partial copy is kept and
  // counted.
  if (fs::is_directory("/usr/share/doc") &&
      Program({"cp", "-a", "/usr/share/doc", t.dir.string()}).status != 0) {
    std::printf("doc: cp -a did not copy everything; the tree is what it copied\n");
  }
  CountTree(t);
  return t;
}

TTree MadeHome(const fs::path& root, unsigned seed) {
  TTree t{"home", root / "home", 0, 0, {}};
  std::mt19937 gen(seed);
  Documents(t.dir, 50 * kMB, gen);
  Photos(t.dir, 140 * kMB, gen);
  Programs(t.dir, 80 * kMB, gen);
  Repository(t.dir, gen);
  Dotfiles(t.dir, gen);
  CountTree(t);
  return t;
}

TTree SmallTexts(const fs::path& root, unsigned seed) {
  TTree t{"small", root / "small", 0, 0, {}};
  std::mt19937 gen(seed);
  for (int i = 0; i < 100000; ++i) {
    // i = 12345 gives folder 123, which becomes pasta-1/grupo-2/lote-3.
    const int folder = i / 100;
    const fs::path dir = t.dir / ("pasta-" + std::to_string(folder / 100)) /
                         ("grupo-" + std::to_string(folder / 10 % 10)) /
                         ("lote-" + std::to_string(folder % 10));
    const size_t n = LogUniform(gen, 100, 8192);
    WriteText(dir / Numbered("nota-", i, ".txt"), Prose(n, gen()));
  }
  CountTree(t);
  return t;
}

void WarmUp(const TTree& tree) {
  std::vector<char> buffer(1 << 20);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(tree.dir, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (it->is_symlink(sec) || !it->is_regular_file(sec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    // Reads in 1 MB blocks until a short read and discards the data; only the caching matters.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
  }
}

int64_t DirectoryBytes(const fs::path& dir) {
  int64_t bytes = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    // Links are excluded, so a link's target is not counted as a second copy.
    if (!it->is_symlink(sec) && it->is_regular_file(sec)) {
      bytes += static_cast<int64_t>(it->file_size(sec));
    }
  }
  return bytes;
}

bool SameTree(const fs::path& source, const fs::path& restored, const fs::path& scratch,
              const std::string& who) {
  const fs::path out = scratch / "diff.txt";
  std::error_code ec;
  // Any earlier diff.txt is removed so that the lines read below belong to this comparison.
  fs::remove(out, ec);
  const TTiming t =
      Run({{"diff", "-r", "--no-dereference", source.string(), restored.string()}, {}, {}, out});
  // diff exits with 0 only when the trees match.
  if (t.status == 0) return true;
  std::ifstream in(out);
  std::string first, line;
  size_t links = 0, missing = 0, other = 0;
  while (std::getline(in, line)) {
    if (first.empty()) first = line;
    // A link in the source that the restore turned into a regular file.
    if (line.find(" is a symbolic link while file ") != std::string::npos &&
        line.ends_with(" is a regular file")) {
      ++links;
    } else if (line.starts_with("Only in " + source.string())) {
      ++missing;
    } else {
      ++other;
    }
  }
  std::printf(
      "    FAIL: %s: the restored tree is NOT the source (diff status %d: %zu links"
      " restored as regular files, %zu entries missing, %zu other lines; first: %s)\n",
      who.c_str(), t.status, links, missing, other, first.c_str());
  return false;
}

}  // namespace salvor::bench
