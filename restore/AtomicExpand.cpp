// Atomic writing of one restored file.
#include "restore/AtomicExpand.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"

namespace salvor {

namespace {

// Next number for a temporary name; starts at random so that runs do not meet. Several
// threads write restored files at once.
unsigned NextNumber() {
  static std::atomic<unsigned> number{std::random_device{}()};
  return ++number;
}

// A temporary entry of a directory, removed unless released.
class TTempEntry {
 public:
  TTempEntry(const TSafeDirectory& dir, std::string leaf) : dir_(dir), leaf_(std::move(leaf)) {}
  ~TTempEntry() {
    if (!leaf_.empty()) dir_.Remove(leaf_);
  }
  TTempEntry(const TTempEntry&) = delete;
  TTempEntry& operator=(const TTempEntry&) = delete;
  const std::string& Leaf() const { return leaf_; }
  void Release() { leaf_.clear(); }

 private:
  const TSafeDirectory& dir_;
  std::string leaf_;
};

// Creates a new file in dir under a fresh temporary name (never an existing one); its name.
std::string CreateBeside(const TSafeDirectory& dir, TByteFile& file) {
  for (int attempt = 0;; ++attempt) {
    char piece[16];
    std::snprintf(piece, sizeof piece, "SLV%X.TMP", NextNumber() & 0xFFFFFu);
    try {
      dir.CreateNewFile(piece, file);
      return piece;
    } catch (const TFileError& error) {
      if (error.Code() != CodeFromErrno(EEXIST) || attempt > 1000) throw;
    }
  }
}

}  // namespace

void ExpandIntoFile(const std::string& dir, const std::string& name, int32_t dos_time,
                    const TContentsProc& contents) {
  TRestoredStamp stamp;
  stamp.dos_time = dos_time;
  ExpandIntoFile(dir, name, stamp, contents);
}

void ExpandIntoFile(const std::string& dir, const std::string& name, const TRestoredStamp& stamp,
                    const TContentsProc& contents) {
  ExpandIntoFile(TSafeDirectory(dir, "", false), name, stamp, contents);
}

void ExpandIntoFile(const TSafeDirectory& dir, const std::string& name,
                    const TRestoredStamp& stamp, const TContentsProc& contents) {
  TByteFile out;
  TTempEntry temp(dir, CreateBeside(dir, out));
  contents([&out](const uint8_t* block, int32_t count) { out.Write(block, count); });
  const int32_t mode = stamp.mode >= 0 ? stamp.mode : dir.RegularFileMode(name);
  if (mode >= 0) out.SetPermissions(mode);
  try {
    out.SetModified(stamp.has_utc_time ? stamp.utc_time : UnixFromDosTime(stamp.dos_time));
  } catch (const TFileError&) {
    // A time the file system refuses does not make the file less restored.
  }
  out.Close();
  dir.Rename(temp.Leaf(), name);
  temp.Release();
}

}  // namespace salvor
