// The run lock of a label in a destination: one holder for every name of the destination, free
// for another label or destination, taken over from a holder that died, and gone once released.
#include "platform/DestinationLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

class DestinationLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* state = std::getenv("XDG_STATE_HOME");
    had_state_ = state != nullptr;
    if (had_state_) old_state_ = state;
    ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    std::filesystem::create_directories(dir_ / "dest/sub");
    std::filesystem::create_directory_symlink(dir_ / "dest", dir_ / "link");
  }
  void TearDown() override {
    if (had_state_) {
      ::setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  // The refusal a second lock of destination and label meets, or "" when it is granted.
  std::string Refusal(const std::string& destination, const std::string& label) {
    try {
      const TDestinationLock second(destination, label, dir_ / "outra.zdf");
      return std::string();
    } catch (const TRefusedError& error) {
      return error.what();
    }
  }
  TTempDir dir_;
  bool had_state_ = false;
  std::string old_state_;
};

TEST_F(DestinationLockTest, OneHolderForEveryNameOfTheDestinationAndLabel) {
  const std::string started = "Esta definição já está a ser executada (processo " +
                              std::to_string(::getpid()) + ", " + (dir_ / "def.zdf") + ", desde ";
  const TDestinationLock held(dir_ / "dest", "COPIA", dir_ / "def.zdf");
  const struct {
    std::string destination, label;
    bool refused;
  } cases[] = {
      {dir_ / "dest", "COPIA", true},
      {dir_ / "dest/", "COPIA", true},
      {dir_ / "link", "COPIA", true},
      {dir_ / "dest/sub/..", "COPIA", true},
      {dir_ / "dest", "OUTRA", false},
      {dir_ / "dest/sub", "COPIA", false},
      {dir_ / "nova/pasta", "COPIA", false},  // not there yet: locked all the same
  };
  for (const auto& c : cases) {
    const std::string refusal = Refusal(c.destination, c.label);
    EXPECT_EQ(c.refused, !refusal.empty()) << c.destination << " " << c.label;
    // Another definition file than the holder's is told that another definition runs.
    if (c.refused) {
      EXPECT_NE(std::string::npos, refusal.find("Outra definição")) << refusal;
    }
  }
  try {
    const TDestinationLock same(dir_ / "dest", "COPIA", dir_ / "def.zdf");
    ADD_FAILURE() << "granted twice";
  } catch (const TRefusedError& error) {
    EXPECT_EQ(0u, std::string(error.what()).rfind(started, 0)) << error.what();
  }
}

TEST_F(DestinationLockTest, AFileThatNoProcessHoldsIsTakenOverAndAReleasedLockLeavesNothing) {
  const std::string name = DestinationLockName(dir_ / "dest", "COPIA");
  EXPECT_EQ(0u, name.rfind(dir_ / "state/salvor/locks/", 0)) << name;
  std::filesystem::create_directories(std::filesystem::path(name).parent_path());
  WriteFile(name, "SALVOR LOCK 1\npid\t999999\n");  // a killed run's, without its lock
  auto lock = std::make_unique<TDestinationLock>(dir_ / "dest", "COPIA", dir_ / "def.zdf");
  EXPECT_NE(std::string::npos, ReadFile(name).find(dir_ / "def.zdf"));
  lock.reset();
  EXPECT_FALSE(Exists(name));
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(name).parent_path()));
  EXPECT_EQ("", Refusal(dir_ / "dest", "COPIA"));
}

}  // namespace
}  // namespace salvor::test
