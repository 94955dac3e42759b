// Files that the backup engine writes whole beside an archive (the check file, the recovery
// file, and their copies on a diskette and in the state folder): each is written under a
// temporary name in its directory, synced, and renamed over its name, so that what is there
// is always a whole file.
#pragma once

#include <functional>
#include <string>

#include "integrity/Checksum.h"
#include "platform/TByteFile.h"

namespace salvor {

// Writes bytes into name (created), synced and closed.
void WriteWholeFile(const std::string& name, const std::string& bytes);
// Puts bytes into name under a temporary name in its directory, then renames it over name.
void WriteFileReplacing(const std::string& name, const std::string& bytes);
// Copies the whole of from (an open file, read from its start) into name the same way; returns
// the digest of the bytes copied.
TDigest CopyFileReplacing(TByteFile& from, const std::string& name);
// A copy the run can do without (in the state folder): makes name's folder and runs write;
// false, nothing thrown, when either fails.
bool WriteSpareCopy(const std::string& name, const std::function<void()>& write);

}  // namespace salvor
