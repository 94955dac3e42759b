#include "bench/BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

namespace salvor::bench {

void TQuietBackupView::ShowError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

void Gather(std::string& out, const std::string& root, size_t target,
            bool (*keep)(const fs::path&)) {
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
  for (const auto& f : files) {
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
  const size_t half = megabytes * 1024 * 1024 / 2;
  std::string text, code;
  if (from_machine) {
    Gather(text, "/usr/include", half, IsHeader);
    Gather(code, "/usr/lib/x86_64-linux-gnu", half, IsLibrary);
  }
  if (text.size() < half) text += Words(half - text.size(), 1);
  if (code.size() < half) code += Binary(half - code.size(), 2);
  std::mt19937 gen(3);
  size_t at_text = 0, at_code = 0;
  for (int i = 0; at_text < text.size() || at_code < code.size(); ++i) {
    const bool is_text = (i % 2 == 0 && at_text < text.size()) || at_code >= code.size();
    const std::string& from = is_text ? text : code;
    size_t& at = is_text ? at_text : at_code;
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
    execvp(argv[0], argv.data());
    return 127;
  });
}

}  // namespace salvor::bench
