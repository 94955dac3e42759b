// Scratch directory, file helpers and silent views of the fuzz targets.
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "definitions/MessageSink.h"

namespace salvor::fuzz {

namespace {

// mkdtemp replaces the XXXXXX in place, so pattern becomes the made directory; tmp and floppy are
// made inside it, then TMPDIR and SALVOR_DRIVE_A point at them for the rest of the process.
std::string MakeScratch() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/salvor-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) Fail("cannot make a scratch directory in " + pattern);
  std::filesystem::create_directories(pattern + "/tmp");
  std::filesystem::create_directories(pattern + "/floppy");
  ::setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
  ::setenv("SALVOR_DRIVE_A", (pattern + "/floppy").c_str(), 1);
  // The model's messages are dropped, so the output holds only findings.
  SetMessageSink([](const std::string&) {});
  return pattern;
}

// A function-local static in Scratch, made at its first call; the destructor removes the tree at a
// normal exit, but an abort from Fail skips it.
struct TScratchOwner {
  std::string path = MakeScratch();
  ~TScratchOwner() { RemoveTree(path); }
};

}  // namespace

const std::string& Scratch() {
  static TScratchOwner owner;
  return owner.path;
}

void WriteBytes(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write " + name);
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  // The error_code overload reports failure instead of throwing, so a missing tree is no error.
  std::filesystem::remove_all(path, ignored);
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  // abort makes the run count as a crash, so the fuzzer keeps the input.
  std::abort();
}

void TSilentRestoreView::CheckPercent(int32_t percent) {
  if (percent < 0 || percent > 100) Fail("progress outside 0..100: " + std::to_string(percent));
}

}  // namespace salvor::fuzz
