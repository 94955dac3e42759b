// A file of several gigabytes in the full format: its sizes pass every 32-bit limit, its frame
// is made by zstd's workers, and it comes back whole. Its files lie on the disk (/var/tmp), not
// in memory: the restored file is really written.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "backup/TBackupEngine.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/TestArchive.h"
#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

// TMPDIR for the life of the object.
class TTmpDirOnDisk {
 public:
  TTmpDirOnDisk() {
    const char* old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TMPDIR", "/var/tmp", 1);
  }
  ~TTmpDirOnDisk() {
    if (had_) {
      ::setenv("TMPDIR", old_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Writes text at offset of the file at path.
void WriteAt(const std::string& path, int64_t offset, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

// Bytes free for the user on the file system of path (the program's own FreeSpace stops at
// 2 GB).
int64_t BytesFree(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

std::string ReadAt(const std::string& path, int64_t offset, size_t count) {
  std::string bytes(count, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::pread(fd, bytes.data(), count, offset), static_cast<ssize_t>(count));
  ::close(fd);
  return bytes;
}

TEST(LargeFileTest, AFileOfFourAndAHalfGigabytesComesBackWhole) {
  constexpr int64_t kSize = (int64_t{9} << 30) / 2;
  // The restored file is really written: a machine without the room is told, not failed.
  if (BytesFree("/var/tmp") < 2 * kSize) GTEST_SKIP() << "less than 9 GB free in /var/tmp";
  TTmpDirOnDisk on_disk;
  TTempDir root;
  const std::string src = root / "src", out = root / "out", target = root / "alvo";
  const std::string big = src + "/disco.img";
  WriteFile(big, "");
  ASSERT_EQ(::truncate(big.c_str(), kSize), 0);
  // Islands of data: at the start, across the 4 GB boundary and at the end.
  const struct {
    int64_t offset;
    std::string text;
  } islands[] = {{0, "início do disco"},
                 {(int64_t{1} << 32) - 7, "passa os quatro gigabytes"},
                 {kSize - 11, "fim do disco"}};
  for (const auto& island : islands) WriteAt(big, island.offset, island.text.substr(0, 11));
  WriteFile(src + "/nota.txt", "uma nota pequena");

  TDefinitionRecipe recipe;
  recipe.destination = out;
  recipe.sections.push_back({src, "*.*", "", 0});
  recipe.format = "full";
  const std::string definition = root / "def.zdf";
  WriteDefinition(definition, recipe);
  TRecordingView view;
  TBackupEngine engine(view);
  ASSERT_TRUE(engine.Open(definition));
  ASSERT_NO_THROW(engine.Run());

  {
    TArchiveReader in(out + "/COPIA.ZPV");
    TMyBackup catalogue;
    TArchiveHeader header;
    ASSERT_TRUE(ReadCatalogue(in, catalogue, header));
    EXPECT_EQ(header.version, kArchiveVersion105);
    bool found = false;
    for (int32_t j = 0; j < catalogue.Section(0)->FileCount; ++j) {
      const TFileItem item = catalogue.Section(0)->GetFile(j);
      if (item.Name != "disco.img") continue;
      found = true;
      EXPECT_EQ(item.Size, kSize);
      EXPECT_EQ(item.Compressed, kZstdFrame);
      EXPECT_LT(item.StoredSize, kSize / 1000);
    }
    EXPECT_TRUE(found);
  }

  // The restore checks every file against its content digest in the check file.
  TRestoreRecorder restore_view;
  TRestoreEngine restore(restore_view);
  ASSERT_TRUE(restore.OpenArchive(out + "/COPIA.ZPV", rmRestore));
  restore.SetTarget(target);
  restore.Execute();
  EXPECT_EQ(restore.LastResult(), TRestoreStatus::Done);
  EXPECT_EQ(restore.FailedCount(), 0);
  const std::string back = target + big;
  EXPECT_EQ(FileSizeOf(back), kSize);
  for (const auto& island : islands) {
    EXPECT_EQ(ReadAt(back, island.offset, 11), island.text.substr(0, 11));
  }
  EXPECT_EQ(ReadAt(back, 1 << 20, 4), std::string(4, '\0'));
  ::unlink(back.c_str());  // the 4.5 GB go before the rest of the tree
}

}  // namespace
}  // namespace salvor::test
