// Real small file systems: a tmpfs mounted for the test gives a real "Disk full" at the
// destination, in the temporary directory and under a restore target, and a real small drive A:
// whose free space sizes the volumes. Skipped unless run as root with mount allowed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "archive/ArchiveFormat.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "tests/reliability/ReliabilityFixture.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

// A tmpfs of the given size mounted on a new directory; unmounted when destroyed.
class TTmpfs {
 public:
  TTmpfs(const std::string& dir, int64_t kilobytes) : dir_(dir) {
    fs::create_directories(dir);
    if (::geteuid() != 0) return;
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  TTmpfs(const TTmpfs&) = delete;
  TTmpfs& operator=(const TTmpfs&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

std::string Random(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

#define SKIP_UNLESS_MOUNTED(fs)                                          \
  if (!(fs).Mounted()) {                                                 \
    GTEST_SKIP() << "needs root and a tmpfs mount (not available here)"; \
  }

class SmallDiskTest : public TReliabilityTest {
 protected:
  void TearDown() override {
    ::unsetenv("SALVOR_DRIVE_A");
    TReliabilityTest::TearDown();
  }
};

// The destination on a 256 KB file system: runs whose new archive cannot sit beside the old one
// end with "Disk full", the old archive and "LastDate" as they were, nothing left behind.
TEST_F(SmallDiskTest, FullDestinationKeepsThePreviousArchive) {
  TTmpfs disk(Out(), 256);
  SKIP_UNLESS_MOUNTED(disk);
  WriteFile(Src("base.bin"), Random(60000, 1));
  WriteRecipe(kSingleFile);
  ASSERT_EQ(Run(), "");
  const TSnapshot previous = Snapshot(Out());
  const std::string last_date = LastDateText(DefinitionFile());
  int full = 0;
  for (int kb = 120; kb <= 360; kb += 40) {
    WriteFile(Src("novo.bin"), Random(static_cast<size_t>(kb) * 1024, kb));
    const std::string error = Run();
    const std::string context = std::to_string(kb) + " KB: " + error;
    if (error.empty()) {
      TRestoreRecorder view;
      EXPECT_TRUE(TArchiveVerifier(view).Verify(Out("COPIA.ZPV")).problems.empty()) << context;
      break;  // a smaller file fitted; the rest is larger still
    }
    ++full;
    EXPECT_EQ(error, "Disk full") << context;
    EXPECT_EQ(Describe(Snapshot(Out())), Describe(previous)) << context;
    EXPECT_EQ(LastDateText(DefinitionFile()), last_date) << context;
    EXPECT_TRUE(ListDir(Tmp()).empty()) << context;
  }
  EXPECT_GT(full, 0);
}

// The temporary directory on a 128 KB file system: the catalogue, the stream or the compressed
// copy cannot be written; the run ends with "Disk full" and the previous volumes stay.
TEST_F(SmallDiskTest, FullTemporaryDirectoryKeepsThePreviousVolumes) {
  WriteFile(Src("base.bin"), Random(20000, 2));
  WriteRecipe(TStorage{"volumes", 2 + 16, 8});
  ASSERT_EQ(Run(), "");
  const TSnapshot previous = Snapshot(Out());
  const std::string last_date = LastDateText(DefinitionFile());
  TTmpfs tmp(Tmp(), 128);
  SKIP_UNLESS_MOUNTED(tmp);
  WriteFile(Src("novo.bin"), Random(200000, 3));
  EXPECT_EQ(Run(), "Disk full");
  EXPECT_EQ(Describe(Snapshot(Out())), Describe(previous));
  EXPECT_EQ(LastDateText(DefinitionFile()), last_date);
  EXPECT_TRUE(ListDir(Tmp()).empty());
}

// A restore into a 64 KB file system: what fits is restored whole, what does not is reported and
// leaves neither a partial file nor a temporary one.
TEST_F(SmallDiskTest, FullRestoreTargetLeavesNoPartialFile) {
  for (int i = 0; i < 6; ++i) WriteFile(Src("f" + std::to_string(i)), Random(20000, 10 + i));
  WriteRecipe(kSingleFile);
  ASSERT_EQ(Run(), "");
  TTmpfs target(root_ / "alvo", 64);
  SKIP_UNLESS_MOUNTED(target);
  TRestoreRecorder view;
  EXPECT_EQ(Restore(Out("COPIA.ZPV"), root_ / "alvo", view), "Erro!");
  ASSERT_FALSE(view.errors.empty());
  const TSnapshot restored = Snapshot(root_ / "alvo");
  EXPECT_FALSE(restored.empty());
  EXPECT_LT(restored.size(), 6u);
  for (const auto& [name, bytes] : restored) {
    const std::string file = fs::path(name).filename().string();
    EXPECT_EQ(bytes, ReadFile(Src(file))) << name;
  }
  EXPECT_TRUE(ListDir(Tmp()).empty());
}

// Drive A: a real 64 KB file system. Volumes sized by the free space of each diskette take what
// the file system really has, and the diskettes restore whole.
TEST_F(SmallDiskTest, SmallRealDiskettes) {
  const std::string drive = root_ / "A";
  TTmpfs floppy(drive, 64);
  SKIP_UNLESS_MOUNTED(floppy);
  const std::string pile = root_ / "pilha";
  fs::create_directories(pile);
  ::setenv("SALVOR_DRIVE_A", drive.c_str(), 1);
  WriteFile(Src("a.bin"), Random(100000, 4));
  WriteFile(Src("b.txt"), std::string(30000, 'b'));
  WriteFile(Src("c/d.bin"), Random(40000, 5));
  TDefinitionRecipe recipe = Recipe();
  recipe.sections = {{Src(), "*.*", "", -1}};
  recipe.destination = "A:";
  recipe.options = 1 + 8;
  WriteDefinition(DefinitionFile(), recipe);

  auto take_out = [&] {
    for (const auto& n : ListDir(drive)) {
      fs::copy_file(drive + "/" + n, pile + "/" + n, fs::copy_options::overwrite_existing);
      fs::remove(drive + "/" + n);
    }
  };
  auto put_in = [&](const std::string& name) {
    take_out();
    fs::copy_file(pile + "/" + name, drive + "/" + name);
    fs::remove(pile + "/" + name);
  };
  std::vector<int64_t> free_seen;
  TRecordingView view;
  view.on_ask = [&](const std::string& text) {
    if (text.rfind("Re-introduza", 0) == 0) {
      put_in("COPIA.ZPV");
    } else {
      take_out();
      free_seen.push_back(FreeSpace(drive));
    }
  };
  ASSERT_EQ(Run(view), "");
  take_out();
  const auto volumes = ListDir(pile);
  ASSERT_GE(volumes.size(), 4u);
  // The volumes, and the check file that the last diskette holds beside its volume.
  const int32_t count = static_cast<int32_t>(volumes.size()) - 1;
  for (int32_t k = 1; k <= count; ++k) {
    const std::string v = pile + "/COPIA." + VolumeExtension(k);
    if (k < count) {
      EXPECT_EQ(FileSizeOf(v), free_seen.front()) << v;
    } else {
      EXPECT_LE(FileSizeOf(v), free_seen.front()) << v;
    }
  }

  TRestoreRecorder restore_view;
  restore_view.on_diskette = [&](int32_t k) { put_in("COPIA." + VolumeExtension(k)); };
  ASSERT_EQ(Restore(pile + "/COPIA.ZPV", root_ / "alvo", restore_view), "Terminado");
  for (const char* f : {"a.bin", "b.txt", "c/d.bin"}) {
    EXPECT_EQ(ReadFile(root_ / ("alvo" + Src(f))), ReadFile(Src(f))) << f;
  }
}

}  // namespace
}  // namespace salvor::test
