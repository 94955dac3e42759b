// Helpers of the tests that back a tree up and restore it: a backup fixture with a known umask,
// and one check that an opened archive restores whole into a target, file by file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {

// TBackupTest with the umask 022 during the test, so that the files and directories the test and
// the restores make get known permission bits.
class TUmaskBackupTest : public TBackupTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  mode_t old_umask_ = 022;
};

// A file a restore must give back.
struct TRestoredFile {
  std::string path;  // the original path; it comes back as target + path
  std::string content;
  int mode = -1;       // permission bits (07777), -1 when not checked
  int64_t time = -1;   // last write in seconds since 1970 UTC, -1 when not checked
};

// Restores the archive open in engine whole below target (as --target does), expects the run to
// end "Terminado" and every file to come back with its bytes, mode and time.
void ExpectRestoredWhole(TRestoreEngine& engine, const TRestoreRecorder& view,
                         const std::string& target, const std::vector<TRestoredFile>& files);

}  // namespace salvor::test
