// File-system services: names, existence, renames, times, free space, drive A:.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Sets an environment variable for the life of the object.
class TScopedEnv {
 public:
  // Records any earlier value before changing the variable, so the destructor can put it back; a
  // null value unsets the variable for the object's life.
  TScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Restores the earlier value, or unsets the variable when it had none, so tests that change
  // HOME, TMPDIR or SALVOR_DRIVE_A leave the process environment as they found it.
  ~TScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Keeps the caller's pointer rather than a copy, so the name must outlive the object; every use
  // here passes a string literal.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// JoinPath adds "/" only when a is non-empty and does not already end with one, so "a/" and "b"
// give "a/b" and "" and "b" give "b". A path ending in the separator has an empty name.
TEST(PathNames, JoinDirectoryAndName) {
  EXPECT_EQ("a/b", JoinPath("a", "b"));
  EXPECT_EQ("a/b", JoinPath("a/", "b"));
  EXPECT_EQ("/b", JoinPath("/", "b"));
  EXPECT_EQ("b", JoinPath("", "b"));
  EXPECT_EQ("/x/y", DirectoryOf("/x/y/z.txt"));
  EXPECT_EQ("z.txt", NameOf("/x/y/z.txt"));
  EXPECT_EQ("", DirectoryOf("z.txt"));
  EXPECT_EQ("z.txt", NameOf("z.txt"));
  EXPECT_EQ("", NameOf("/x/"));
}

// Builds one entry of each kind and checks all four predicates against the table. A broken link
// counts only for PathExists and IsSymbolicLink, because those look at the link itself.
TEST(Existence, KindsOfEntries) {
  test::TTempDir dir;
  test::WriteFile(dir / "file", "abc");
  ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
  ASSERT_EQ(0, symlink("file", (dir / "lfile").c_str()));
  ASSERT_EQ(0, symlink("sub", (dir / "ldir").c_str()));
  ASSERT_EQ(0, symlink("none", (dir / "broken").c_str()));
  struct TCase {
    const char* name;
    bool file, directory, exists, link;
  };
  const TCase cases[] = {
      {"file", true, false, true, false},   {"sub", false, true, true, false},
      {"lfile", true, false, true, true},   {"ldir", false, true, true, true},
      {"broken", false, false, true, true}, {"none", false, false, false, false},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    EXPECT_EQ(c.file, FileExists(path)) << c.name;
    EXPECT_EQ(c.directory, DirectoryExists(path)) << c.name;
    EXPECT_EQ(c.exists, PathExists(path)) << c.name;
    EXPECT_EQ(c.link, IsSymbolicLink(path)) << c.name;
  }
  // A name holding a NUL byte is answered with false, not an exception.
  EXPECT_FALSE(FileExists(std::string("fi\0le", 5)));
}

TEST(FileOperations, CreateRenameDelete) {
  test::TTempDir dir;
  CreateDirectory(dir / "new");
  EXPECT_TRUE(DirectoryExists(dir / "new"));
  // Creating an existing directory throws. Creating one under a missing parent reports
  // kErrFileNotFound and names the full requested path, not the parent.
  EXPECT_THROW(CreateDirectory(dir / "new"), TFileError);
  try {
    CreateDirectory(dir / "no/such");
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(kErrFileNotFound, e.Code());
    EXPECT_EQ(dir / "no/such", e.FileName());
  }

  test::WriteFile(dir / "a", "A");
  test::WriteFile(dir / "b", "B");
  // The rename replaces an existing target: b ends up with a's content "A" and a is gone. A later
  // rename of the missing a names the source in its error.
  RenameFile(dir / "a", dir / "b");
  EXPECT_EQ("A", test::ReadFile(dir / "b"));
  EXPECT_FALSE(test::Exists(dir / "a"));
  try {
    RenameFile(dir / "a", dir / "c");
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(kErrFileNotFound, e.Code());
    EXPECT_EQ(dir / "a", e.FileName());
  }

  EXPECT_EQ(1, FileSizeOf(dir / "b"));
  EXPECT_THROW(FileSizeOf(dir / "a"), TFileError);
  // DeleteFile reports failure with false, both on a second call and on a directory.
  EXPECT_TRUE(DeleteFile(dir / "b"));
  EXPECT_FALSE(DeleteFile(dir / "b"));
  EXPECT_FALSE(DeleteFile(dir / "new"));  // never a directory
}

TEST(FileTimes, DosTimeRoundTrip) {
  test::TTempDir dir;
  const std::string name = dir / "f";
  test::WriteFile(name, "");
  // Covers both ends of the DOS range, 1980 and 2107. Every second value is even, since the packed
  // form stores two-second steps.
  for (const TDosFields& f :
       {TDosFields{2003, 1, 8, 18, 0, 0}, TDosFields{1980, 1, 1, 0, 0, 0},
        TDosFields{2026, 7, 15, 13, 59, 58}, TDosFields{2107, 12, 31, 23, 59, 58}}) {
    SetFileDosTime(name, PackDosTime(f));
    EXPECT_EQ(PackDosTime(f), FileDosTime(name)) << f.year;
  }
  EXPECT_THROW(SetFileDosTime(dir / "missing", 0), TFileError);
  EXPECT_THROW(FileDosTime(dir / "missing"), TFileError);
}

// Second 9 comes back as 8 because of the two-second steps. DaysInMonth keeps the Gregorian leap
// rule (2000 leap, 1900 not), and April 31 unpacks as day 30.
TEST(DosTimeFields, PackAndUnpack) {
  const TDosFields f{2026, 12, 7, 14, 5, 9};
  const TDosFields back = UnpackDosTime(PackDosTime(f));
  EXPECT_EQ(2026, back.year);
  EXPECT_EQ(12, back.month);
  EXPECT_EQ(7, back.day);
  EXPECT_EQ(14, back.hour);
  EXPECT_EQ(5, back.minute);
  EXPECT_EQ(8, back.second);  // two-second steps
  EXPECT_EQ(29, DaysInMonth(2000, 2));
  EXPECT_EQ(28, DaysInMonth(1900, 2));
  EXPECT_EQ(30, UnpackDosTime(PackDosTime({2001, 4, 31, 0, 0, 0})).day);
}

// The old directory is restored before any expectation runs, so a failure cannot leave later tests
// in the temporary one. The comparison goes through realpath because CurrentDirectory yields the
// resolved name.
TEST(CurrentDirectory, ChangesAndComesBack) {
  test::TTempDir dir;
  const std::string before = CurrentDirectory();
  SetCurrentDirectory(dir.Path());
  const std::string inside = CurrentDirectory();
  SetCurrentDirectory(before);
  char resolved[4096];
  ASSERT_NE(nullptr, realpath(dir.Path().c_str(), resolved));
  EXPECT_EQ(resolved, inside);
  EXPECT_EQ(before, CurrentDirectory());
  EXPECT_THROW(SetCurrentDirectory(dir / "missing"), TFileError);
}

// The cap is the largest int32 value, so the upper bound holds on any disk.
TEST(FreeSpace, PositiveAndCapped) {
  test::TTempDir dir;
  const int64_t free = FreeSpace(dir.Path());
  EXPECT_GT(free, 0);
  EXPECT_LE(free, 2147483647);
  EXPECT_THROW(FreeSpace(dir / "missing"), TFileError);
}

// A directory and its subdirectory lie on one medium and share an identity. /proc is its own file
// system, so its identity must differ whenever it is present.
TEST(MediumIdentity, SameMediumSameIdentity) {
  test::TTempDir dir;
  CreateDirectory(dir / "sub");
  const std::string id = MediumIdentity(dir.Path());
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(id, MediumIdentity(dir / "sub"));
  if (DirectoryExists("/proc/self")) {
    EXPECT_NE(id, MediumIdentity("/proc/self"));
  }
  EXPECT_THROW(MediumIdentity(dir / "missing"), TFileError);
}

// The inner scope shows the default while the variable is unset. The trailing "/" of "/mnt/disk/"
// is dropped. MapDrivePath accepts the drive letter in either case and maps backslashes to "/". It
// leaves "A:x", which has no separator, and "AB:" unchanged.
TEST(Places, DriveAAndTheOthers) {
  {
    TScopedEnv env("SALVOR_DRIVE_A", nullptr);
    EXPECT_EQ("/media/floppy", DriveADirectory());
  }
  TScopedEnv env("SALVOR_DRIVE_A", "/mnt/disk/");
  EXPECT_EQ("/mnt/disk", DriveADirectory());
  const std::pair<std::string, std::string> cases[] = {
      {"A:", "/mnt/disk"},
      {"a:", "/mnt/disk"},
      {"A:\\", "/mnt/disk"},
      {"A:\\BACKUP.ZPV", "/mnt/disk/BACKUP.ZPV"},
      {"A:\\DIR\\BACKUP.002", "/mnt/disk/DIR/BACKUP.002"},
      {"A:/x", "/mnt/disk/x"},
      {"/var/tmp", "/var/tmp"},
      {"C:\\TEMP", "C:\\TEMP"},
      {"A:x", "A:x"},
      {"AB:", "AB:"},
  };
  for (const auto& [path, mapped] : cases) EXPECT_EQ(mapped, MapDrivePath(path)) << path;
  EXPECT_EQ("/var/tmp", DefaultDestination());
  {
    TScopedEnv tmp("TMPDIR", "/some/tmp");
    EXPECT_EQ("/some/tmp/", SystemTempDirectory());
  }
  {
    // An empty TMPDIR counts as unset and gives "/tmp/".
    TScopedEnv tmp("TMPDIR", "");
    EXPECT_EQ("/tmp/", SystemTempDirectory());
  }
  {
    TScopedEnv home("HOME", nullptr);
    EXPECT_EQ("/", HomeDirectory());
  }
}

// Depends on the test binary being named platform_test.
TEST(Places, ExecutableFileName) {
  const std::string exe = ExecutableFileName();
  EXPECT_EQ("platform_test", NameOf(exe));
  EXPECT_TRUE(FileExists(exe));
}

// Non-ASCII UTF-8 passes through unchanged; only a NUL byte is refused, with kErrInvalidFilename.
TEST(OsNames, NulIsAnInvalidName) {
  EXPECT_EQ("Secção", ToOsName("Secção"));
  try {
    ToOsName(std::string("a\0b", 3));
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(kErrInvalidFilename, e.Code());
  }
}

}  // namespace
}  // namespace salvor
