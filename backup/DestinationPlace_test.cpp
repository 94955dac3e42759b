// A destination folder that is not there: made on a first run, or where the file system that
// held the previous set is still there; refused, writing nothing, when its disk is gone.
#include "backup/DestinationPlace.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

class DestinationPlaceTest : public TBackupTest {
 protected:
  // Writes a definition into dest once; the runs then keep its LastDate, as the user's file does.
  void Define(const std::string& dest) {
    WriteFile(Src("a.txt"), std::string(3000, 'a'));
    TDefinitionRecipe recipe = Recipe();
    recipe.destination = dest;
    fs::remove(DefinitionFile());  // a new definition: no backup completed yet
    WriteDefinition(DefinitionFile(), recipe);
  }
  std::string Run() {
    TRecordingView view;
    TBackupEngine engine(view);
    return RunDefinitionFile(engine);
  }
  static std::string Refusal(const std::string& dest) {
    return "O destino " + dest + " não está disponível (disco desligado?).";
  }
  std::string elsewhere_;  // a folder made outside the test's root, removed after each case
};

TEST_F(DestinationPlaceTest, MissingFolderIsMadeOnlyWhereTheEarlierSetsDiskIs) {
  struct TCase {
    const char* name;
    // Run between the first and the second run: takes the destination away as a user would.
    std::function<void(const std::string& dest)> take_away;
    bool second_run_writes;
  };
  const TCase cases[] = {
      {"the folder deleted, its parent on the same disk",
       [](const std::string& dest) { fs::remove_all(dest); }, true},
      {"the parent gone too",
       [](const std::string& dest) { fs::remove_all(fs::path(dest).parent_path()); }, false},
      {"the parent now on another file system",
       [this](const std::string& dest) {
         // The parent becomes a link into /dev/shm, a file system the first run did not use.
         const std::string parent = fs::path(dest).parent_path();
         fs::remove_all(parent);
         const std::string elsewhere = "/dev/shm/salvor-dest-" + std::to_string(::getpid());
         fs::create_directories(elsewhere);
         fs::create_directory_symlink(elsewhere, parent);
         elsewhere_ = elsewhere;
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dest = Out(std::string("disco-") + std::to_string(&c - cases) + "/copias");
    Define(dest);
    ASSERT_EQ("", Run());  // a first run makes the whole path
    ASSERT_TRUE(FileExists(dest + "/COPIA.ZPV"));
    c.take_away(dest);
    const std::string error = Run();
    if (c.second_run_writes) {
      EXPECT_EQ("", error);
      EXPECT_TRUE(FileExists(dest + "/COPIA.ZPV"));
    } else {
      EXPECT_EQ(Refusal(dest), error);
      EXPECT_FALSE(PathExists(dest));
    }
    if (!elsewhere_.empty()) fs::remove_all(elsewhere_);
    elsewhere_.clear();
  }
}

TEST_F(DestinationPlaceTest, UnmountedDiskIsNotReplacedByTheInternalOne) {
  // The disk is a tmpfs mounted on mnt/ and unmounted, leaving the empty mount point.
  const std::string mount_point = Out("mnt");
  fs::create_directories(mount_point);
  if (::mount("salvor-test", mount_point.c_str(), "tmpfs", 0, "size=4m") != 0) {
    GTEST_SKIP() << "needs root to mount a tmpfs";
  }
  const std::string dest = mount_point + "/Copias";
  Define(dest);
  const std::string first = Run();
  ASSERT_EQ(0, ::umount(mount_point.c_str()));
  ASSERT_EQ("", first);
  EXPECT_EQ(Refusal(dest), Run());
  EXPECT_FALSE(PathExists(dest));
  EXPECT_TRUE(fs::is_empty(mount_point));
}

TEST_F(DestinationPlaceTest, WithoutAnEarlierRunAnyMissingPathIsMade) {
  const std::string dest = Out("novo/mais/fundo");
  Define(dest);
  EXPECT_EQ("", Run());
  EXPECT_TRUE(FileExists(dest + "/COPIA.ZPV"));
  // Without a remembered disk (a state folder lost), a folder whose parent is there is made, and
  // one whose parent is gone is not.
  fs::remove_all(State());
  fs::remove_all(dest);
  EXPECT_EQ("", Run());
  fs::remove_all(State());
  fs::remove_all(Out("novo"));
  EXPECT_EQ(Refusal(dest), Run());
  EXPECT_FALSE(PathExists(Out("novo")));
}

}  // namespace
}  // namespace salvor::test
