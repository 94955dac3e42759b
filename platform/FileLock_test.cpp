// Advisory locks that tell a live run's temporary file from a killed run's.
#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

TEST(FileLockTest, HeldWhileTheLockLives) {
  test::TTempDir dir;
  const std::string name = dir / "a.TMP";
  test::WriteFile(name, "");
  // Nothing locks the file yet, so Held's non-blocking flock succeeds and reports it free.
  EXPECT_FALSE(TFileLock::Held(name));
  {
    TFileLock lock(name);
    // Held opens its own descriptor; flock locks belong to the open file description, so this
    // process's own lock is seen as held too.
    EXPECT_TRUE(TFileLock::Held(name));
    // The move leaves lock with -1, so its destructor closes nothing, and the lock lasts until
    // moved is destroyed at the end of the block.
    TFileLock moved = std::move(lock);
    EXPECT_TRUE(TFileLock::Held(name));
  }
  EXPECT_FALSE(TFileLock::Held(name));
  // A missing file cannot be opened, so Held answers false rather than throwing; the constructor
  // below does throw.
  EXPECT_FALSE(TFileLock::Held(dir / "em-falta.TMP"));
  EXPECT_THROW(TFileLock(dir / "em-falta.TMP"), TFileError);
}

TEST(FileLockTest, ANewFileIsLockedFromItsCreationAndOnlyAFreeOneIsDeleted) {
  test::TTempDir dir;
  const std::string name = dir / "b.TMP";
  {
    TFileLock lock;
    ASSERT_TRUE(lock.CreateLocked(name));
    EXPECT_TRUE(TFileLock::Held(name));
    // DeleteIfFree's non-blocking flock fails while the lock lives, so the file is left in place.
    EXPECT_FALSE(TFileLock::DeleteIfFree(name)) << "a live run's file stays";
    EXPECT_TRUE(test::Exists(name));
    TFileLock again;
    // O_EXCL makes the second create fail with EEXIST, which arrives as a TFileError.
    EXPECT_THROW(again.CreateLocked(name), TFileError) << "created exclusively";
  }
  EXPECT_TRUE(TFileLock::DeleteIfFree(name));
  EXPECT_FALSE(test::Exists(name));
  // The name is gone, so the open fails and false is returned.
  EXPECT_FALSE(TFileLock::DeleteIfFree(name));
}

TEST(FileLockTest, AKilledHolderReleasesIt) {
  test::TTempDir dir;
  const std::string name = dir / "b.TMP";
  test::WriteFile(name, "");
  // The pipe makes the parent wait until the child actually holds the lock before it checks Held.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TFileLock lock(name);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_TRUE(TFileLock::Held(name));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(TFileLock::Held(name));
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace salvor
