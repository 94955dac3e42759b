// Byte files: opening modes, the error codes and texts, and the fault seam.
#include "platform/TByteFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// TearDown resets the fault plan, so failures planned by one test do not reach the next.
class ByteFileTest : public ::testing::Test {
 protected:
  void TearDown() override { FaultPlan() = {}; }
  // The error that opening name in mode throws.
  static TFileError OpenError(const std::string& name, TOpenMode mode) {
    // Opening happens inside the try. If the open succeeds, control falls through to a test
    // failure and a placeholder error with code 0.
    try {
      TByteFile file(name, mode);
    } catch (const TFileError& e) {
      return e;
    }
    ADD_FAILURE() << "opened " << name;
    return TFileError(0, "");
  }
  static void Write(TByteFile& file, const std::string& bytes) {
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  test::TTempDir dir_;
};

// Each errno goes through ThrowErrno and must come out with its program code, its text and the
// file name. Several errnos share a code, for example ENOENT and ENOTDIR both give 2. Unmapped
// ones keep their number with a generic "I/O error N" text.
TEST(FileErrors, ErrnoMapping) {
  struct TCase {
    int err;
    int32_t code;
    const char* text;
  };
  const TCase cases[] = {
      {ENOENT, 2, "File not found"},
      {ENOTDIR, 2, "File not found"},
      {ENAMETOOLONG, 3, "Invalid filename"},
      {EILSEQ, 3, "Invalid filename"},
      {EMFILE, 4, "Too many open files"},
      {ENFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},
      {EPERM, 5, "File access denied"},
      {EROFS, 5, "File access denied"},
      {ENOSPC, 101, "Disk full"},
      {EDQUOT, 101, "Disk full"},
      {EEXIST, 17, "I/O error 17"},
      {EISDIR, 5, "File access denied"},
      {EINVAL, 22, "I/O error 22"},
      // errno values equal to program codes keep their own meaning.
      {EIO, 1117, "I/O error 1117"},
      {ENETUNREACH, 59, "I/O error 59"},
  };
  for (const auto& c : cases) {
    try {
      ThrowErrno(c.err, "name");
    } catch (const TFileError& e) {
      EXPECT_EQ(c.code, e.Code()) << c.err;
      EXPECT_STREQ(c.text, e.what());
      EXPECT_EQ("name", e.FileName());
    }
  }
  // Program codes that have no errno still have texts.
  EXPECT_EQ("Read beyond end of file", FileErrorText(100));
  EXPECT_EQ("Invalid numeric input", FileErrorText(106));
}

// The content holds a NUL byte to show that writes are byte-exact. After writing 5 bytes, size and
// position are both 5. Reading 8 gives 5, then 0 at the end. Seek(1) followed by ReadExact of 2
// reads "bc".
TEST_F(ByteFileTest, CreateWriteReadBack) {
  const std::string name = dir_ / "data.bin";
  {
    TByteFile file(name, TOpenMode::Create);
    Write(file, std::string("ab\0cd", 5));
    EXPECT_EQ(5, file.Size());
    EXPECT_EQ(5, file.Position());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
  }
  TByteFile file(name, TOpenMode::Read);
  char buffer[8] = {};
  EXPECT_EQ(5, file.Read(buffer, 8));
  EXPECT_EQ(std::string("ab\0cd", 5), std::string(buffer, 5));
  EXPECT_EQ(0, file.Read(buffer, 8));
  file.Seek(1);
  file.ReadExact(buffer, 2);
  EXPECT_EQ("b", std::string(buffer, 1));
  EXPECT_EQ(name, file.Name());
}

// ReadWrite keeps the contents: "XYZ" at offset 8 of 10 bytes overwrites two bytes and adds one,
// giving 11. Truncate(4) cuts the file, and Create empties it.
TEST_F(ByteFileTest, CreateEmptiesAndReadWriteKeeps) {
  const std::string name = dir_ / "f";
  test::WriteFile(name, "0123456789");
  {
    TByteFile file(name, TOpenMode::ReadWrite);
    EXPECT_EQ(10, file.Size());
    file.Seek(8);
    Write(file, "XYZ");
  }
  EXPECT_EQ("01234567XYZ", test::ReadFile(name));
  {
    TByteFile file(name, TOpenMode::ReadWrite);
    file.Truncate(4);
  }
  EXPECT_EQ("0123", test::ReadFile(name));
  { TByteFile file(name, TOpenMode::Create); }
  EXPECT_EQ("", test::ReadFile(name));
}

// EEXIST has no program mapping, so it comes back as code 17.
TEST_F(ByteFileTest, CreateNewRefusesAnExistingFile) {
  const std::string name = dir_ / "f";
  { TByteFile file(name, TOpenMode::CreateNew); }
  EXPECT_EQ(EEXIST, OpenError(name, TOpenMode::CreateNew).Code());
}

// Each failed open must name the file and give the text of its code. A directory opens
// successfully and is refused by the regular-file check.
TEST_F(ByteFileTest, OpenErrorsNameTheFile) {
  test::WriteFile(dir_ / "plain", "x");
  struct TCase {
    std::string name;
    TOpenMode mode;
    int32_t code;
  };
  const TCase cases[] = {
      {dir_ / "missing", TOpenMode::Read, kErrFileNotFound},
      {dir_ / "missing", TOpenMode::ReadWrite, kErrFileNotFound},
      {dir_ / "no/such/dir/f", TOpenMode::Create, kErrFileNotFound},
      {dir_ / "plain/below", TOpenMode::Read, kErrFileNotFound},  // ENOTDIR
      {dir_ / std::string(300, 'n'), TOpenMode::Create, kErrInvalidFilename},
      {dir_ / std::string("nul\0name", 8), TOpenMode::Create, kErrInvalidFilename},
      {dir_.Path(), TOpenMode::Read, kErrAccessDenied},  // a directory is not a file
      {dir_.Path(), TOpenMode::ReadWrite, kErrAccessDenied},
  };
  for (const auto& c : cases) {
    const TFileError e = OpenError(c.name, c.mode);
    EXPECT_EQ(c.code, e.Code()) << c.name;
    EXPECT_EQ(FileErrorText(c.code), e.what());
    EXPECT_EQ(c.name, e.FileName());
  }
}

// For each mode, a refusing open must fail as access denied naming the link. The target must stay
// intact, although Create would have emptied it. A default open still follows the link.
TEST_F(ByteFileTest, RefusingLinksOpensNothingThroughALink) {
  test::WriteFile(dir_ / "target", "kept");
  std::filesystem::create_symlink(dir_ / "target", dir_ / "link");
  for (const TOpenMode mode : {TOpenMode::Read, TOpenMode::ReadWrite, TOpenMode::Create}) {
    SCOPED_TRACE(static_cast<int>(mode));
    try {
      TByteFile f(dir_ / "link", mode, TLinks::Refuse);
      ADD_FAILURE() << "opened through the link";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.Code(), kErrAccessDenied);
      EXPECT_EQ(e.FileName(), dir_ / "link");
    }
    EXPECT_EQ(test::ReadFile(dir_ / "target"), "kept");
    TByteFile followed(dir_ / "link", TOpenMode::Read);  // following is the default
    EXPECT_EQ(followed.Size(), 4);
  }
}

// O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer. The
// regular-file check then refuses it.
TEST_F(ByteFileTest, FifoIsRefusedWithoutWaiting) {
  const std::string name = dir_ / "fifo";
  ASSERT_EQ(0, mkfifo(name.c_str(), 0600));
  EXPECT_EQ(kErrAccessDenied, OpenError(name, TOpenMode::Read).Code());
  EXPECT_EQ(kErrAccessDenied, OpenError(name, TOpenMode::Create).Code());
}

// The UTF-8 name is written to disk and listed back byte for byte.
TEST_F(ByteFileTest, NamesAreUtf8) {
  const std::string name = dir_ / "Secção.txt";
  {
    TByteFile file(name, TOpenMode::Create);
    Write(file, "x");
  }
  EXPECT_EQ(std::vector<std::string>{"Secção.txt"}, test::ListDir(dir_.Path()));
}

TEST_F(ByteFileTest, ReadBeyondEnd) {
  const std::string name = dir_ / "short";
  test::WriteFile(name, "abc");
  TByteFile file(name, TOpenMode::Read);
  char buffer[8];
  try {
    file.ReadExact(buffer, 4);
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(kErrReadBeyondEnd, e.Code());
    EXPECT_STREQ("Read beyond end of file", e.what());
    EXPECT_EQ(name, e.FileName());
  }
}

// Work on a closed file throws, while Close on a closed file does nothing.
TEST_F(ByteFileTest, ClosedFileRefusesWork) {
  TByteFile file;
  char c;
  EXPECT_THROW(file.Read(&c, 1), TFileError);
  EXPECT_THROW(file.Write(&c, 1), TFileError);
  EXPECT_THROW(file.Size(), TFileError);
  EXPECT_NO_THROW(file.Close());
}

// After each move the source is closed, and writes through the new owner land in the same file.
TEST_F(ByteFileTest, MovingHandsTheFileOver) {
  const std::string name = dir_ / "moved";
  TByteFile a(name, TOpenMode::Create);
  TByteFile b(std::move(a));
  EXPECT_FALSE(a.IsOpen());
  ASSERT_TRUE(b.IsOpen());
  Write(b, "hi");
  TByteFile c;
  c = std::move(b);
  Write(c, "!");
  c.Close();
  EXPECT_EQ("hi!", test::ReadFile(name));
}

// With a budget of 10, the first write takes 6 bytes. The second gets 4 of its 6 and throws disk
// full. The budget is then 0, so even one more byte fails. The file keeps the 10 bytes that
// fitted.
TEST_F(ByteFileTest, WriteBudgetFillsTheDisk) {
  const std::string name = dir_ / "full";
  FaultPlan().write_budget = 10;
  TByteFile file(name, TOpenMode::Create);
  Write(file, "123456");
  try {
    Write(file, "789abc");
    FAIL() << "no error";
  } catch (const TFileError& e) {
    EXPECT_EQ(kErrDiskFull, e.Code());
    EXPECT_STREQ("Disk full", e.what());
    EXPECT_EQ(name, e.FileName());
  }
  EXPECT_EQ(0, FaultPlan().write_budget);
  EXPECT_THROW(Write(file, "z"), TFileError);
  file.Close();
  EXPECT_EQ("123456789a", test::ReadFile(name));  // what fitted was written
}

// First, opens whose names match "victim" fail as access denied while other names open. Then, with
// ENOSPC and fail_creates_only, reading is left alone and a create fails as disk full before any
// file appears.
TEST_F(ByteFileTest, PlannedOpenFailures) {
  test::WriteFile(dir_ / "victim.zpv", "x");
  FaultPlan().fail_open_matching = "victim";
  EXPECT_EQ(kErrAccessDenied, OpenError(dir_ / "victim.zpv", TOpenMode::Read).Code());
  EXPECT_NO_THROW(TByteFile(dir_ / "other", TOpenMode::Create));

  FaultPlan().open_errno = ENOSPC;
  FaultPlan().fail_creates_only = true;
  EXPECT_NO_THROW(TByteFile(dir_ / "victim.zpv", TOpenMode::Read));
  EXPECT_EQ(kErrDiskFull, OpenError(dir_ / "victim.002", TOpenMode::CreateNew).Code());
  EXPECT_FALSE(test::Exists(dir_ / "victim.002"));
}

}  // namespace
}  // namespace salvor
