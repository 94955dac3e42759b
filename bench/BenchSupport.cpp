/*
 * Builds the trees the benchmarks back up and runs programs for them. Text and binary content
 * comes from seeded generators, optionally after gathering the machine's headers and libraries. It
 * is cut into files below a root, so with from_machine false a tree is the same on every run. A
 * TTree records its name, folder, file and byte counts and, when asked, the concatenated contents.
 * Run and Program execute a command in a child; Run also redirects its output to a log and sets
 * its environment.
 */
#include "bench/BenchSupport.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string_view>

namespace salvor::bench {

void TQuietBackupView::ShowError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

// Walks the tree skipping unreadable folders and stops at the first iteration error. It keeps the
// regular, non-symlink files that keep accepts and sorts them, so callers see a fixed order.
std::vector<fs::path> RegularFiles(const fs::path& root, bool (*keep)(const fs::path&)) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
       end;
       it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (it->is_regular_file(sec) && !it->is_symlink(sec) && keep(it->path())) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void Gather(std::string& out, const std::string& root, size_t target,
            bool (*keep)(const fs::path&)) {
  for (const auto& f : RegularFiles(root, keep)) {
    // The check comes before each read, so the last file can overshoot target; the resize after
    // the loop trims to exactly target.
    if (out.size() >= target) break;
    std::ifstream in(f, std::ios::binary);
    out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (out.size() > target) out.resize(target);
}

std::string Words(size_t n, unsigned seed) {
  static const char* kWords[] = {"salvor", "copia", "ficheiro",    "seguranca", "int",
                                 "return", "const", "std::string", "volume",    "secção",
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
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<char>((gen() % 4 == 0) ? gen() & 0xFF : i % 7);
  return out;
}

namespace {

// The made-up language: its words, the commonest first, and their cumulative weights (the k-th
// word drawn about 1/k as often as the first, as words are in real text).
struct TLexicon {
  std::vector<std::string> words;
  std::vector<uint32_t> cumulative;

  // Draws a position below the total weight and returns the first word whose cumulative weight
  // exceeds it. With cumulative weights 1000000 and 1500000, at = 1200000 picks word 1.
  std::string_view Draw(std::mt19937& gen) const {
    const uint32_t at = gen() % cumulative.back();
    const size_t k =
        std::upper_bound(cumulative.begin(), cumulative.end(), at) - cumulative.begin();
    return words[k];
  }
};

const TLexicon& Lexicon() {
  static const TLexicon lexicon = [] {
    static const char* kOnsets[] = {"",  "b", "c", "d", "f",  "g",  "l",  "m",  "n",  "p", "r",
                                    "s", "t", "v", "z", "br", "ch", "pr", "tr", "qu", "lh"};
    static const char* kVowels[] = {"a", "e", "i", "o", "u", "a", "e", "o", "ão", "ei", "ou"};
    static const char* kCodas[] = {"", "", "", "", "s", "r", "l", "m", "n"};
    std::mt19937 gen(7);
    TLexicon l;
    std::set<std::string> seen;
    while (l.words.size() < 4000) {
      // The commonest words are the shortest.
      const unsigned syllables = 1 + gen() % (l.words.size() < 100 ? 2 : 4);
      std::string word;
      for (unsigned i = 0; i < syllables; ++i) {
        word += kOnsets[gen() % std::size(kOnsets)];
        word += kVowels[gen() % std::size(kVowels)];
      }
      word += kCodas[gen() % std::size(kCodas)];
      // Duplicates are dropped, so the loop keeps drawing until it has 4000 distinct words.
      if (seen.insert(word).second) l.words.push_back(word);
    }
    uint32_t total = 0;
    for (size_t k = 0; k < l.words.size(); ++k) {
      // Word k weighs 1000000 / (k + 1): word 0 weighs 1000000 and word 3999 weighs 250. The sum
      // stays under nine million and fits in uint32_t.
      total += static_cast<uint32_t>(1000000 / (k + 1));
      l.cumulative.push_back(total);
    }
    return l;
  }();
  return lexicon;
}

}  // namespace

std::string Prose(size_t n, unsigned seed) {
  constexpr size_t kColumns = 72;
  const TLexicon& lexicon = Lexicon();
  std::mt19937 gen(seed);
  std::string out;
  out.reserve(n + kColumns);
  size_t column = 0;
  unsigned left = 0;  // words left in the sentence
  while (out.size() < n) {
    const std::string_view word = lexicon.Draw(gen);
    // Breaks the line before a word that would pass 72 columns, counting its leading space.
    if (column > 0 && column + 1 + word.size() > kColumns) {
      out += '\n';
      column = 0;
    } else if (column > 0) {
      out += ' ';
      ++column;
    }
    const size_t first = out.size();
    out += word;
    column += word.size();
    // A new sentence of 4 to 19 words begins, and its first byte is upper-cased.
    if (left == 0) {
      left = 4 + gen() % 16;
      out[first] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[first])));
    }
    // The sentence's last word gets a period and, one time in six, a blank line after it; any
    // other word gets a comma one time in twelve.
    if (--left == 0) {
      out += '.';
      ++column;
      if (gen() % 6 == 0) {
        out += "\n\n";
        column = 0;
      }
    } else if (gen() % 12 == 0) {
      out += ',';
      ++column;
    }
  }
  // The last word and its punctuation can pass n, so the text is cut back to exactly n bytes.
  out.resize(n);
  return out;
}

void Write(const fs::path& path, const char* data, size_t n) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(data, static_cast<std::streamsize>(n));
}

namespace {

bool IsHeader(const fs::path& p) { return p.extension() == ".h"; }
bool IsLibrary(const fs::path& p) { return p.filename().string().find(".so") != std::string::npos; }

}  // namespace

TTree MixedTree(const fs::path& root, size_t megabytes, bool from_machine, bool keep_all) {
  TTree t{"mixed", root / "mixed", 0, 0, {}};
  // Half the size goes to text and half to binary; 10 megabytes gives 5242880 bytes of each.
  const size_t half = megabytes * 1024 * 1024 / 2;
  std::string text, code;
  if (from_machine) {
    Gather(text, "/usr/include", half, IsHeader);
    Gather(code, "/usr/lib/x86_64-linux-gnu", half, IsLibrary);
  }
  // Whatever the machine could not provide is made up from Words and Binary, so both halves always
  // reach their size.
  if (text.size() < half) text += Words(half - text.size(), 1);
  if (code.size() < half) code += Binary(half - code.size(), 2);
  std::mt19937 gen(3);
  size_t at_text = 0, at_code = 0;
  for (int i = 0; at_text < text.size() || at_code < code.size(); ++i) {
    // Even-numbered files take text and odd ones binary while both sources last; once one runs
    // out, every later file takes from the other.
    const bool is_text = (i % 2 == 0 && at_text < text.size()) || at_code >= code.size();
    const std::string& from = is_text ? text : code;
    size_t& at = is_text ? at_text : at_code;
    // Each file is 20000 to 139999 bytes, or whatever is left of its source.
    const size_t n = std::min<size_t>(from.size() - at, 20000 + gen() % 120000);
    const fs::path file =
        t.dir / ("d" + std::to_string(i % 8)) /
        ((is_text ? "texto" : "prog") + std::to_string(i) + (is_text ? ".h" : ".so"));
    Write(file, from.data() + at, n);
    if (keep_all) t.all.append(from, at, n);
    at += n;
    ++t.files;
    t.bytes += static_cast<int64_t>(n);
  }
  return t;
}

TTree SmallTree(const fs::path& root, bool keep_all) {
  TTree t{"small", root / "small", 0, 0, {}};
  const std::string text = Words(5000 * 4096 / 2, 4);
  const std::string code = Binary(5000 * 4096 / 2, 5);
  std::mt19937 gen(6);
  size_t at = 0;
  for (int i = 0; i < 5000; ++i) {
    const size_t n = 1024 + gen() % 3073;
    const std::string& from = i % 2 == 0 ? text : code;
    const fs::path file = t.dir / ("d" + std::to_string(i % 20)) / ("f" + std::to_string(i));
    // Reads start at the running offset modulo (size - 4096); n is at most 1024 + 3072 = 4096, so
    // every read stays inside the source.
    Write(file, from.data() + at % (from.size() - 4096), n);
    if (keep_all) t.all.append(from, at % (from.size() - 4096), n);
    at += n;
    ++t.files;
    t.bytes += static_cast<int64_t>(n);
  }
  return t;
}

TTiming Program(std::vector<std::string> args) {
  return InChild([&] {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // execvp returns only on failure, and the lambda then returns 127.
    execvp(argv[0], argv.data());
    return 127;
  });
}

TTiming Run(const TCommand& command) {
  return InChild([&] {
    // Any failure before exec (changing folder, or opening the log or /dev/null) returns 127
    // without running the command.
    if (!command.cwd.empty() && chdir(command.cwd.c_str()) != 0) return 127;
    const int out = command.log.empty()
                        ? open("/dev/null", O_WRONLY)
                        : open(command.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) return 127;
    // Input comes from /dev/null, and both output streams go to the log, appended, or to
    // /dev/null.
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    close(in);
    close(out);
    for (const auto& [name, value] : command.env) setenv(name.c_str(), value.c_str(), 1);
    // args is copied because execvp needs non-const char pointers and command is const.
    std::vector<std::string> args = command.args;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    return 127;
  });
}

}  // namespace salvor::bench
