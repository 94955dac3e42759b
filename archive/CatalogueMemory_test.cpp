// What reading a catalogue allocates, measured by a counting operator new (this executable's own):
// at most a few times the catalogue's size, also for a hostile one packed with sections without
// files, the smallest records there are.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "definitions/TMyBackup.h"
#include "archive/CatalogueReader.h"
#include "archive/TArchiveReader.h"
#include "tests/support/ManySections.h"
#include "tests/support/TestArchive.h"
#include "tests/support/TestSupport.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> allocated{0};

void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocated += static_cast<int64_t>(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace salvor::test {
namespace {

// Bytes allocated while the catalogue of the archive at path is read; catalogue_size receives
// the length of the catalogue read.
int64_t AllocatedByReading(const std::string& path, int64_t& catalogue_size) {
  TArchiveReader in(path);
  TMyBackup catalogue;
  TArchiveHeader header;
  allocated = 0;
  counting = true;
  const bool read = ReadCatalogue(in, catalogue, header);
  counting = false;
  EXPECT_TRUE(read);
  catalogue_size = header.catalogue_end;
  return allocated;
}

TTestArchive ManyFiles(int32_t sections, int32_t files) {
  TTestArchive a = TTestArchive::Extended();
  for (int32_t i = 0; i < sections; ++i) {
    a.sections.push_back({"/dados/pasta" + std::to_string(i)});
    for (int32_t j = 0; j < files; ++j) {
      a.sections.back().files.push_back({"ficheiro" + std::to_string(j) + ".txt", ""});
    }
  }
  return a;
}

TEST(CatalogueMemoryTest, ReadingCostsAFewTimesTheCatalogue) {
  constexpr int64_t kTimes = 5;
  struct TCase {
    const char* what;
    std::string bytes;
  };
  const TCase cases[] = {
      {"200,000 sections without files", ManyEmptySections(200000)},
      {"40 sections of 1,000 files", ManyFiles(40, 1000).Bytes()},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "C.ZPV";
    WriteFile(path, c.bytes);
    int64_t size = 0;
    const int64_t bytes = AllocatedByReading(path, size);
    EXPECT_LE(bytes, kTimes * size) << c.what << ": " << bytes << " bytes for " << size;
  }
}

}  // namespace
}  // namespace salvor::test
