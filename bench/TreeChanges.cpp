#include "bench/TreeChanges.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

namespace salvor::bench {

namespace {

bool AnyFile(const fs::path&) { return true; }

std::string Noise(size_t n, std::mt19937& gen) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// Overwrites 16 B to 4 KB in the middle of the file in place (the same file, the same size); an
// empty file gets the bytes.
bool Rewrite(const fs::path& file, std::mt19937& gen) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return false;
  const size_t n = std::min<size_t>(16 + gen() % 4081, std::max<size_t>(size, 16));
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  if (!io) return false;
  io.seekp(static_cast<std::streamoff>(size > n ? (size - n) / 2 : 0));
  const std::string bytes = Noise(n, gen);
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(io);
}

// Puts 16 B to 4 KB into the middle of the file, or cuts as many out of it when it holds more
// than twice that (in turn, by the generator); written again under the same name.
bool Resize(const fs::path& file, std::mt19937& gen) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t n = 16 + gen() % 4081;
  const size_t middle = bytes.size() / 2;
  if (gen() % 2 == 0 && bytes.size() > 2 * n) {
    bytes.erase(middle - n / 2, n);
  } else {
    bytes.insert(middle, Noise(n, gen));
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// file's name with tag before its extension: "carta.txt" and "r6" give "carta-r6.txt".
fs::path Tagged(const fs::path& file, const std::string& tag) {
  return file.parent_path() /
         (file.stem().string() + "-" + tag + file.extension().string());
}

}  // namespace

TTreeChanges ChangeTree(const fs::path& root, double share, unsigned seed,
                        const std::string& tag) {
  TTreeChanges changes;
  const std::vector<fs::path> files = RegularFiles(root, AnyFile);
  if (files.empty()) return changes;
  std::mt19937 gen(seed);
  std::vector<size_t> order(files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), gen);
  const size_t total = std::max<size_t>(
      1, static_cast<size_t>(std::llround(share * static_cast<double>(files.size()))));
  const size_t each = std::max<size_t>(1, total / 10);
  size_t next = 0;
  auto pick = [&]() -> const fs::path* {
    return next < order.size() ? &files[order[next++]] : nullptr;
  };
  const size_t edited = total > 3 * each ? total - 3 * each : 1;
  for (size_t i = 0; i < edited; ++i) {
    const fs::path* file = pick();
    if (file == nullptr) break;
    const bool resize = i % 2 == 1;
    if (!(resize ? Resize(*file, gen) : Rewrite(*file, gen))) {
      ++changes.skipped;
    } else {
      ++(resize ? changes.resized : changes.rewritten);
    }
  }
  for (size_t i = 0; i < each; ++i) {
    const fs::path* file = pick();
    if (file == nullptr) break;
    std::error_code ec;
    fs::rename(*file, Tagged(*file, "r" + tag + "-" + std::to_string(i)), ec);
    ++(ec ? changes.skipped : changes.renamed);
  }
  for (size_t i = 0; i < each; ++i) {
    const fs::path* file = pick();
    if (file == nullptr) break;
    std::error_code ec;
    fs::remove(*file, ec);
    ++(ec ? changes.skipped : changes.deleted);
  }
  // A copy goes into the folder of another file not touched yet, under its own name tagged.
  for (size_t i = 0; i < each; ++i) {
    const fs::path* from = pick();
    const fs::path* beside = pick();
    if (from == nullptr || beside == nullptr) break;
    const fs::path to =
        beside->parent_path() / Tagged(from->filename(), "c" + tag + "-" + std::to_string(i));
    std::error_code ec;
    fs::copy_file(*from, to, fs::copy_options::skip_existing, ec);
    ++(ec ? changes.skipped : changes.copied);
  }
  return changes;
}

}  // namespace salvor::bench
