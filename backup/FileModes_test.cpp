// Permission bits of what a run writes: its temporary files are its own (0600) while it runs, and
// the archive or volumes it puts into place take the bits of those they replace.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

constexpr int32_t kOptionsSingle = 2 + 4;
constexpr int32_t kOptionsFixed = 2 + 16;

mode_t ModeOf(const std::string& name) {
  struct stat st;
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return st.st_mode & 07777;
}

class FileModesTest : public TBackupTest {
 protected:
  void SetUp() override {
    TBackupTest::SetUp();
    old_umask_ = ::umask(022);
    WriteFile(Src("a.txt"), std::string(5000, 'a'));
    std::mt19937 gen(5);
    std::string noise(70000, '\0');
    for (char& c : noise) c = static_cast<char>(gen() & 0xFF);
    WriteFile(Src("b.bin"), noise);  // incompressible: two volumes of 40 KB
  }
  void TearDown() override {
    ::umask(old_umask_);
    TBackupTest::TearDown();
  }

  // Every file in the temporary directory and the destination with its mode, while a file is
  // being stored; the nameless ones in the temporary directory through the run's descriptors.
  std::vector<std::pair<std::string, mode_t>> TemporariesDuringRun(int32_t options) {
    TDefinitionRecipe recipe = Recipe();
    recipe.options = options;
    recipe.vol_sizes = 40;
    std::vector<std::pair<std::string, mode_t>> seen;
    TRecordingView view;
    view.on_current_file = [&](const std::string& name) {
      if (name.empty()) return;
      for (const std::string& dir : {Tmp(), Out()}) {
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
          const std::string path = entry.path().string();
          if (path.size() > 4 && path.substr(path.size() - 4) == ".TMP") {
            seen.emplace_back(path, ModeOf(path));
          }
        }
      }
      for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(Tmp() + "/", 0) == 0) {
          seen.emplace_back(target, ModeOf(entry.path().string()));
        }
      }
    };
    EXPECT_EQ(Backup(recipe, view), "");
    return seen;
  }

 private:
  mode_t old_umask_ = 022;
};

TEST_F(FileModesTest, TemporariesOfARunAreTheOwnersOnly) {
  for (const int32_t options : {kOptionsSingle, kOptionsFixed}) {
    SCOPED_TRACE(options);
    const auto seen = TemporariesDuringRun(options);
    EXPECT_FALSE(seen.empty());
    for (const auto& [name, mode] : seen) EXPECT_EQ(mode, 0600u) << name;
  }
}

TEST_F(FileModesTest, AnArchivePutIntoPlaceTakesTheBitsOfTheOneItReplaces) {
  const struct {
    const char* what;
    int32_t options;
    mode_t previous;  // 0: no previous archive
    mode_t expected;
  } cases[] = {
      {"new single file", kOptionsSingle, 0, 0644},
      {"single file over a 0640 one", kOptionsSingle, 0640, 0640},
      {"single file over a 0600 one", kOptionsSingle, 0600, 0600},
      {"new volumes", kOptionsFixed, 0, 0644},
      {"volumes over 0640 ones", kOptionsFixed, 0640, 0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Out());
    TDefinitionRecipe recipe = Recipe();
    recipe.options = c.options;
    recipe.vol_sizes = 40;
    if (c.previous != 0) {
      ASSERT_EQ(Backup(recipe), "");
      for (const auto& entry : std::filesystem::directory_iterator(Out())) {
        ASSERT_EQ(::chmod(entry.path().c_str(), c.previous), 0);
      }
    }
    ASSERT_EQ(Backup(recipe), "");
    int volumes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Out())) {
      EXPECT_EQ(ModeOf(entry.path().string()), c.expected) << entry.path();
      // The check file and the manifest beside them.
      if (entry.path().extension() != ".ZPC" && entry.path().extension() != ".ZPM") ++volumes;
    }
    EXPECT_EQ(volumes > 1, c.options == kOptionsFixed);
  }
}

}  // namespace
}  // namespace salvor::test
