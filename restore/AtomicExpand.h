// Writes one restored file: its contents (an entry being expanded) go into a new temporary file
// beside the destination, which gets the recorded modification time and permission bits (or, when none are
// recorded, those of the file it replaces) and is then renamed over the destination. A failure leaves neither a partial file under the destination's name nor the
// temporary file; an existing symbolic link at the destination is replaced, never written
// through.
#pragma once

#include <cstdint>
#include <string>

#include <functional>

#include "compression/LZSS32.h"
#include "platform/SafeDirectory.h"

namespace salvor {

// What a restored file gets besides its contents.
struct TRestoredStamp {
  int32_t dos_time = 0;  // used when the UTC time is not recorded
  bool has_utc_time = false;
  int64_t utc_time = 0;  // seconds since 1970-01-01 UTC
  // Permission bits to apply (rwx of user, group, others only); -1 when not recorded: an
  // existing regular file keeps its own, a new file gets the default of a new file.
  int32_t mode = -1;
};

// Writes the file's whole contents into the sink it is given; whatever it throws means that the
// file is not restored.
using TContentsProc = std::function<void(const WriteBlockProc& sink)>;

// dir is the destination's directory, opened; name the file name within it. The temporary file,
// its stamp and the rename all go through dir's handle. Throws the file system's error, or
// whatever contents throws.
void ExpandIntoFile(const TSafeDirectory& dir, const std::string& name,
                    const TRestoredStamp& stamp, const TContentsProc& contents);
// As above with dir named by its path (it must exist; a link there is followed).
void ExpandIntoFile(const std::string& dir, const std::string& name, const TRestoredStamp& stamp,
                    const TContentsProc& contents);
// As above with only a DOS time recorded.
void ExpandIntoFile(const std::string& dir, const std::string& name, int32_t dos_time,
                    const TContentsProc& contents);

}  // namespace salvor
