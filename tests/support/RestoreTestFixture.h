// Fixture of the restore engine tests: a temporary directory that is also the system's temporary
// directory, a recording view, an engine, and helpers to write an archive and run it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/Cp1252.h"
#include "platform/FaultSeam.h"
#include "restore/TRestoreEngine.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestArchive.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {

class RestoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPortugueseNames();
    FaultPlan() = {};
    WriteFile(dir_ / "tmp/.keep", "");
    const char* old = getenv("TMPDIR");
    had_tmpdir_ = old != nullptr;
    if (old) old_tmpdir_ = old;
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    // Where a diskette backup keeps the copy of its check file.
    const char* state = getenv("XDG_STATE_HOME");
    old_state_ = state != nullptr ? state : "";
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
  }
  void TearDown() override {
    FaultPlan() = {};
    if (had_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    if (old_state_.empty()) {
      unsetenv("XDG_STATE_HOME");
    } else {
      setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
    }
  }

  // A path inside the test directory (UTF-8 for the test's own reads, ASCII for the engine).
  std::string At(const std::string& relative) const { return dir_ / relative; }
  // Where the file `name` of a section at dir is on disk.
  static std::string OnDisk(const std::string& dir, const std::string& name) {
    return dir + "/" + ToUtf8(name);
  }
  // Files left in the temporary directory by a run.
  std::vector<std::string> TempLeftovers() const {
    auto names = ListDir(At("tmp"));
    std::erase(names, ".keep");
    return names;
  }

  // Writes the archive as one file and opens it.
  bool Open(const TTestArchive& archive, const std::string& name = "B.ZPV") {
    archive.WriteTo(At(name));
    return engine_.OpenArchive(At(name), rmRestore);
  }
  // Opens the archive and runs it; returns the final stage text.
  std::string Run(const TTestArchive& archive) {
    EXPECT_TRUE(Open(archive));
    engine_.Execute();
    return view_.FinalStage();
  }

  bool had_tmpdir_ = false;
  std::string old_tmpdir_;
  std::string old_state_;  // XDG_STATE_HOME before the test ("" when unset)
  TTempDir dir_;
  TRestoreRecorder view_;
  TRestoreEngine engine_{view_};
};

}  // namespace salvor::test
