// Where the settings file is looked for.
#include "manager/SettingsLocation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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

}  // namespace
}  // namespace salvor
