// Unique temporary files and their owner.
#include "platform/TempFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"

namespace salvor {

namespace {

constexpr unsigned kNumbers = 0xFFFF;  // the numbers 1 .. FFFF, as GetTempFileNameA uses

// Mixes a random-device value with the steady clock's ticks and maps the result into 1 .. 0xFFFF,
// e.g. a mixed value of 0x1FFFF gives 0x1FFFF % 0xFFFF + 1 = 2.
unsigned FirstNumber() {
  std::random_device device;
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<unsigned>((device() ^ static_cast<unsigned>(ticks)) % kNumbers) + 1;
}

}  // namespace

std::string CreateTempFile(const std::string& dir, const std::string& prefix) {
  std::string base = dir.empty() ? SystemTempDirectory() : dir;
  // Adds a separator only when one is missing, so "dir" and "dir/" give the same names.
  if (base.back() != kPathSeparator) base += kPathSeparator;
  // The prefix only names the file: a separator or NUL in it must not lead elsewhere.
  std::string short_prefix = prefix.substr(0, 3);
  for (char& c : short_prefix) {
    if (c == kPathSeparator || c == '\0') c = '_';
  }
  const unsigned first = FirstNumber();
  // Tries each of the 0xFFFF numbers once, wrapping from first: with first = 0xFFFE the order is
  // FFFE, FFFF, 1, 2, and so on.
  for (unsigned i = 0; i < kNumbers; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%X", (first - 1 + i) % kNumbers + 1);
    const std::string name = base + short_prefix + number + ".TMP";
    try {
      TByteFile file(name, TOpenMode::CreatePrivate);
      file.Close();
      return name;
    } catch (const TFileError& error) {
      // Only EEXIST moves on to the next number; any other error ends the search at once.
      if (error.Code() != CodeFromErrno(EEXIST)) throw;
    }
  }
  // Reached only when every number is taken; the error names the pattern without a number.
  ThrowErrno(EEXIST, base + short_prefix + ".TMP");
}

TByteFile OpenNamelessTempFile() {
  std::string dir = SystemTempDirectory();
  // Drops a trailing separator but leaves a one-character root such as "/" as it is.
  if (dir.size() > 1 && dir.back() == kPathSeparator) dir.pop_back();
  TByteFile file;
  file.OpenAnonymous(dir);
  return file;
}

TTempFile::~TTempFile() { Remove(); }

// Deletes this owner's own file first, then empties other so that only one owner deletes the moved
// file; self-assignment keeps the file.
TTempFile& TTempFile::operator=(TTempFile&& other) noexcept {
  if (this != &other) {
    Remove();
    name_ = std::move(other.name_);
    other.name_.clear();
  }
  return *this;
}

void TTempFile::Remove() {
  if (!name_.empty()) DeleteFile(name_);
  name_.clear();
}

std::string TTempFile::Release() {
  std::string name = std::move(name_);
  name_.clear();
  return name;
}

}  // namespace salvor
