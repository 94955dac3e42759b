// The restore-and-compare check of the round-trip tests.
#include "tests/support/RestoredTree.h"

#include <sys/stat.h>

namespace salvor::test {

void TUmaskBackupTest::SetUp() {
  TBackupTest::SetUp();
  // The umask is set after the base SetUp and restored before the base TearDown, the reverse of
  // the order they were taken.
  old_umask_ = ::umask(022);
}

void TUmaskBackupTest::TearDown() {
  ::umask(old_umask_);
  TBackupTest::TearDown();
}

void ExpectRestoredWhole(TRestoreEngine& engine, const TRestoreRecorder& view,
                         const std::string& target, const std::vector<TRestoredFile>& files) {
  engine.SetTarget(target);
  engine.Execute();
  // A failed ASSERT returns from this helper only, so no file is checked after a run that did not
  // end "Terminado".
  ASSERT_EQ(view.FinalStage(), "Terminado");
  for (const TRestoredFile& f : files) {
    SCOPED_TRACE(f.path);
    const std::string path = target + f.path;
    EXPECT_EQ(ReadFile(path), f.content);
    struct stat st {};
    // stat follows links, so a restored link is checked through its target.
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (f.mode >= 0) {
      // Only the permission bits are compared. A mode of -1, like a time of -1, skips that check.
      EXPECT_EQ(static_cast<int>(st.st_mode & 07777), f.mode);
    }
    if (f.time >= 0) {
      EXPECT_EQ(st.st_mtime, f.time);
    }
  }
}

}  // namespace salvor::test
