// The reliability tests sync every archive they write, hundreds of runs of them: their files go
// to a memory file system (/dev/shm) where there is one, unless SALVOR_KEEP_TMPDIR is set.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::getenv("SALVOR_KEEP_TMPDIR") == nullptr && ::access("/dev/shm", W_OK | X_OK) == 0) {
    ::setenv("TMPDIR", "/dev/shm", 1);
  }
  return RUN_ALL_TESTS();
}
