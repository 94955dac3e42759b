// catalogue_bench: what reading a catalogue costs, each reading in its own process (peak resident
// memory and wall time, the best of three):
//   hostile: a version-103 archive of N sections without files (default 2,000,000, 28 MB), the
//            smallest records a catalogue holds; goal: a peak under 150 MB;
//   real:    a catalogue of 50 sections of 2,000 files each, written by the test archive builder;
//            goal: as fast as before the sections were held by value.
// Usage: catalogue_bench [N].
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "definitions/TMyBackup.h"
#include "archive/CatalogueReader.h"
#include "archive/TArchiveReader.h"
#include "tests/support/ManySections.h"

namespace fs = std::filesystem;

namespace {

using namespace salvor::bench;

// A 103 catalogue of sections x files small records, without data entries after it.
std::string RealCatalogue(int32_t sections, int32_t files) {
  auto put = [](std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  auto text = [&](std::string& out, const std::string& t) {
    put(out, t.size(), 2);
    out += t;
  };
  std::string body;
  text(body, "Real");
  text(body, "Bench");
  put(body, 0, 8);
  text(body, "");
  put(body, 6, 4);
  put(body, 1440, 4);
  put(body, static_cast<uint32_t>(sections), 4);
  for (int32_t i = 0; i < sections; ++i) {
    text(body, "/home/utilizador/documentos/pasta" + std::to_string(i));
    text(body, "*.*");
    text(body, "");
    put(body, static_cast<uint32_t>(-1), 4);
    put(body, static_cast<uint32_t>(files), 4);
    for (int32_t j = 0; j < files; ++j) {
      put(body, 0, 4);
      put(body, 0, 8);
      put(body, 0, 8);
      put(body, 1000 + j, 8);
      put(body, 0x30254E61, 4);
      put(body, 32, 4);
      put(body, 600, 8);
      body += '\1';
      put(body, 0644, 2);
      put(body, 1700000000, 8);
      text(body, "relatorio-" + std::to_string(j) + ".txt");
    }
  }
  const std::string magic = "ZDFK0103";
  std::string out = magic + std::string("REAL\0\0\0\0", 8);
  const uint64_t cat_size = 36 + body.size();
  put(out, 1, 4);
  put(out, cat_size, 8);
  put(out, cat_size + 16, 8);
  return out + body + magic + magic;
}

TTiming Best(const std::string& path) {
  TTiming best;
  for (int round = 0; round < 3; ++round) {
    const TTiming t = InChild([&] {
      salvor::TArchiveReader in(path);
      salvor::TMyBackup catalogue;
      salvor::TArchiveHeader header;
      return salvor::ReadCatalogue(in, catalogue, header) ? 0 : 1;
    });
    if (t.status != 0) return t;
    if (round == 0 || t.seconds < best.seconds) best = t;
  }
  return best;
}

void Report(const char* what, const std::string& path) {
  const TTiming t = Best(path);
  std::printf("%-8s %10.1f MB file  %8.1f MB peak  %7.3f s%s\n", what,
              static_cast<double>(fs::file_size(path)) / 1e6, t.peak_kb / 1024.0, t.seconds,
              t.status == 0 ? "" : "  (failed)");
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t count = argc > 1 ? std::atoi(argv[1]) : 2000000;
  const fs::path dir = fs::temp_directory_path() / ("catalogue_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string hostile = (dir / "H.ZPV").string();
  const std::string real = (dir / "R.ZPV").string();
  {
    const std::string bytes = salvor::test::ManyEmptySections(count);
    Write(hostile, bytes.data(), bytes.size());
    const std::string r = RealCatalogue(50, 2000);
    Write(real, r.data(), r.size());
  }
  Report("hostile", hostile);
  Report("real", real);
  fs::remove_all(dir);
  return 0;
}
