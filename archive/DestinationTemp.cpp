// Temporary files of a backup in its destination directory, and the removal of those that killed
// runs left behind.
#include "archive/DestinationTemp.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"

namespace salvor {

namespace {

// Marks the end of the label in every temporary name; IsDestinationTemp and the search pattern in
// RemoveLeftovers rely on the same mark and suffix, so changing one changes all three.
constexpr const char* kMark = ".~";
constexpr const char* kSuffix = ".TMP";

// Only uppercase hex digits count, which is the form "%X" writes; a lowercase name such as
// "COPIA.~1a2b.TMP" is not taken as a temporary.
bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

TDestinationTemp CreateDestinationTemp(const std::string& dir, const std::string& label) {
  std::random_device device;
  for (int attempt = 0;; ++attempt) {
    char number[16];
    // Masking to 24 bits gives at most six uppercase hex digits (a draw of 0x1A2B writes "1A2B"),
    // always within the eight digits that IsDestinationTemp accepts.
    std::snprintf(number, sizeof number, "%X", device() & 0xFFFFFFu);
    const std::string name = JoinPath(dir, label + kMark + number + kSuffix);
    TDestinationTemp temp{name, TFileLock()};
    try {
      // A false return or an EEXIST error both mean the name is taken, so another number is drawn;
      // any other error reaches the caller.
      if (temp.lock.CreateLocked(name)) return temp;
    } catch (const TFileError& error) {
      if (error.Code() != CodeFromErrno(EEXIST)) throw;
    }
    // The check follows each try, so 1002 names are tried before EEXIST is thrown naming the last
    // one.
    if (attempt > 1000) throw TFileError(CodeFromErrno(EEXIST), name);
  }
}

bool IsDestinationTemp(const std::string& file_name, const std::string& label) {
  const std::string head = label + kMark;
  const std::string tail = kSuffix;
  // At least one digit is required: "COPIA.~.TMP" has no room left between head and tail and is
  // refused here.
  if (file_name.size() <= head.size() + tail.size()) return false;
  if (file_name.compare(0, head.size(), head) != 0) return false;
  if (file_name.compare(file_name.size() - tail.size(), tail.size(), tail) != 0) return false;
  const size_t digits = file_name.size() - head.size() - tail.size();
  // Eight digits is the longest "%X" form of a 32-bit value, so "FFFFFFFF" passes and nine digits
  // do not.
  if (digits > 8) return false;
  for (size_t i = head.size(); i < head.size() + digits; ++i) {
    if (!IsUpperHex(file_name[i])) return false;
  }
  return true;
}

int32_t RemoveLeftovers(const std::string& dir, const std::string& label) {
  int32_t removed = 0;
  try {
    // The wildcard can take names that are not of the exact form (such as "COPIA.~xyz.TMP"), so
    // each one is checked again below.
    for (const auto& entry : FindEntries(JoinPath(dir, label + kMark + "*" + kSuffix), false)) {
      if (!IsDestinationTemp(entry.Name, label)) continue;
      const std::string name = JoinPath(dir, entry.Name);
      // A link with a temporary's name is left in place.
      if (IsSymbolicLink(name)) continue;
      // Only files that are actually deleted are counted.
      if (TFileLock::DeleteIfFree(name)) ++removed;
    }
  } catch (const TSalvorError&) {
    // A directory that cannot be searched keeps its files; the run itself goes on.
  }
  return removed;
}

}  // namespace salvor
