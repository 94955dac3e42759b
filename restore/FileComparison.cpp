// Block-by-block comparison of an expanded entry with a file on disk.
#include "restore/FileComparison.h"

#include <cstring>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace salvor {

TFileComparison::TFileComparison(const TSafeDirectory& dir, const std::string& leaf) {
  if (!dir.HasEntry(leaf)) return;
  open_ = true;
  if (dir.RegularFileMode(leaf) < 0) {
    same_ = false;  // a link, a directory or a device where the file would be
    return;
  }
  try {
    dir.OpenFileForReading(leaf, file_);
  } catch (const TFileError&) {
    same_ = false;  // there, but it cannot be read
  }
}

void TFileComparison::Feed(const uint8_t* block, int32_t count) {
  if (!open_ || !same_ || count <= 0) return;
  buffer_.resize(static_cast<size_t>(count));
  try {
    int32_t done = 0;
    while (done < count) {
      const int32_t n = file_.Read(buffer_.data() + done, count - done);
      if (n <= 0) break;
      done += n;
    }
    same_ = done == count && std::memcmp(buffer_.data(), block, static_cast<size_t>(count)) == 0;
  } catch (const TFileError&) {
    same_ = false;
  }
}

bool TFileComparison::Identical() {
  if (!open_ || !same_) return false;
  try {
    uint8_t extra;
    return file_.IsOpen() && file_.Read(&extra, 1) == 0;
  } catch (const TFileError&) {
    return false;
  }
}

}  // namespace salvor
