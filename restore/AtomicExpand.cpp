// Atomic writing of one restored file.
#include "restore/AtomicExpand.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"

namespace salvor {

namespace {

// Next number for a temporary name; starts at random so that runs do not meet.
unsigned NextNumber() {
  static unsigned number = std::random_device{}();
  return ++number;
}

// Creates a new file in dir under a fresh temporary name (never an existing one).
std::string CreateBeside(const std::string& dir, TByteFile& file) {
  for (int attempt = 0;; ++attempt) {
    char piece[16];
    std::snprintf(piece, sizeof piece, "SLV%X.TMP", NextNumber() & 0xFFFFFu);
    const std::string name = JoinPath(dir, piece);
    try {
      file.Open(name, TOpenMode::CreateNew);
      return name;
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
  TByteFile out;
  TTempFile temp(CreateBeside(dir, out));
  contents([&out](const uint8_t* block, int32_t count) { out.Write(block, count); });
  out.Close();
  const std::string destination = JoinPath(dir, name);
  const int32_t mode = stamp.mode >= 0 ? stamp.mode : RegularFileMode(destination);
  if (mode >= 0) SetFileMode(temp.Name(), mode);
  try {
    if (stamp.has_utc_time) {
      SetFileUtcTime(temp.Name(), stamp.utc_time);
    } else {
      SetFileDosTime(temp.Name(), stamp.dos_time);
    }
  } catch (const TFileError&) {
    // A time the file system refuses does not make the file less restored.
  }
  RenameFile(temp.Name(), destination);
  temp.Release();
}

}  // namespace salvor
