// Where the settings file is looked for.
#include "manager/SettingsLocation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Sets an environment variable for one test and restores it afterwards.
class TScopedVariable {
 public:
  TScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~TScopedVariable() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(SettingsLocationTest, VariableNamesTheDirectoryAndItIsCreated) {
  test::TTempDir dir;
  const std::string wanted = dir / "conf/salvor";
  TScopedVariable variable(kSettingsDirVariable, wanted.c_str());
  EXPECT_EQ(SettingsDirectory(), wanted);
  EXPECT_TRUE(IsDirectory(wanted));
  EXPECT_EQ(SettingsFileIn(wanted), wanted + "/mbackup.ini");
}

TEST(SettingsLocationTest, WritableProgramDirectoryHoldsTheSettings) {
  // The test program's own directory (the build tree) is writable.
  TScopedVariable variable(kSettingsDirVariable, nullptr);
  EXPECT_EQ(SettingsDirectory(), ProgramDirectory());
}

TEST(SettingsLocationTest, ProgramDirectoryOnlyWhenTheFileIsThereOrTheUserOwnsIt) {
  test::TTempDir dir;
  const uid_t me = ::geteuid();
  const uid_t other = me + 1;  // the directory seen as another user's (root's, say)
  const std::string empty = dir / "vazia", with_file = dir / "com";
  MakePath(empty);
  MakePath(with_file);
  test::WriteFile(with_file + "/mbackup.ini", "");
  const struct {
    const char* what;
    std::string dir;
    uid_t user;
    bool beside;
  } cases[] = {
      {"the user's writable directory", empty, me, true},
      {"writable, but another user's", empty, other, false},
      {"the file is already there", with_file, me, true},
      {"the file is there, in another user's directory", with_file, other, true},
      {"no such directory", dir / "nenhuma", me, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SettingsBesideProgram(c.dir, c.user), c.beside);
  }
  EXPECT_FALSE(FileExists(empty + "/mbackup.ini"));
  if (me == 0) GTEST_SKIP() << "root writes in every directory";
  // A directory of the user's that cannot be written.
  const std::string closed = dir / "fechada";
  MakePath(closed);
  ::chmod(closed.c_str(), 0555);
  EXPECT_FALSE(SettingsBesideProgram(closed, me));
  ::chmod(closed.c_str(), 0755);
  // A directory that every user can write but root owns, like /tmp.
  struct stat st {};
  if (::stat("/tmp", &st) == 0 && st.st_uid != me && ::access("/tmp", W_OK) == 0 &&
      !FileExists("/tmp/mbackup.ini")) {
    EXPECT_FALSE(SettingsBesideProgram("/tmp", me));
  }
}

}  // namespace
}  // namespace salvor
