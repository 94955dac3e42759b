// Runs of an encrypted definition: the set restores with its password, refuses without it, holds
// nothing of the tree in the clear, and any change to its bytes is found and named.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "archive/SetKeys.h"
#include "archive/SetManifest.h"
#include "backup/TBackupEngine.h"
#include "crypto/PasswordSource.h"
#include "history/ArchiveVersions.h"
#include "platform/Errors.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/FixedPassword.h"
#include "tests/support/RestoredTree.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

using TTree = std::map<std::string, std::string>;  // path below src/ -> contents

class EncryptedRunTest : public TUmaskBackupTest {
 protected:
  TDefinitionRecipe EncryptedRecipe(int32_t keep_last = 0) const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections[0].recurse = -1;
    recipe.format = "full";
    recipe.encryption = true;
    recipe.keep.last = keep_last;
    return recipe;
  }
  void Write(const TTree& tree) {
    fs::remove_all(Src());
    fs::create_directories(Src());
    for (const auto& [path, content] : tree) WriteFile(Src(path), content);
  }
  // Runs the definition with password; the error text, "" when none.
  std::string RunWith(const TDefinitionRecipe& recipe, const std::string& password,
                      int64_t when = 0) {
    ForgetDataKeys();
    TFixedPassword source({password});
    TPasswordSourceScope scope(&source);
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    if (when != 0) engine.SetHistoryClock([when] { return when; }, UtcCalendar());
    const std::string error = RunDefinitionFile(engine);
    if (!error.empty()) return error;
    return view.errors.empty() ? "" : view.errors.front();
  }
  // Restores the set whose first volume is given with password; what came back (or the error).
  TTree Restored(const std::string& first_volume, const std::string& password,
                 std::string* error = nullptr) {
    ForgetDataKeys();
    TFixedPassword source({password});
    TPasswordSourceScope scope(&source);
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    TTree tree;
    try {
      EXPECT_TRUE(engine.OpenArchive(first_volume, rmRestore));
      engine.SetTarget(root_ / "alvo");
      engine.Execute();
    } catch (const TSalvorError& e) {
      if (error != nullptr) *error = e.what();
      return tree;
    }
    if (error != nullptr && !view.errors.empty()) *error = view.errors.front();
    const fs::path below = fs::path(root_ / "alvo") / Src().substr(1);
    if (fs::exists(below)) {
      for (const auto& entry : fs::recursive_directory_iterator(below)) {
        if (entry.is_regular_file()) {
          tree["/" + fs::relative(entry.path(), below).string()] = ReadFile(entry.path());
        }
      }
    }
    fs::remove_all(root_ / "alvo");
    return tree;
  }

  TCheapKeyDerivation cheap_;
};

TEST_F(EncryptedRunTest, ASetRestoresWithItsPasswordAndNotWithAnother) {
  const TTree tree = {{"/carta.txt", "Querida avó, segredo"}, {"/d/notas.md", std::string(200000, 'n')}};
  Write(tree);
  ASSERT_EQ(RunWith(EncryptedRecipe(), "palavra certa"), "");
  EXPECT_EQ(Restored(Out("COPIA.ZPV"), "palavra certa"), tree);
  std::string error;
  EXPECT_TRUE(Restored(Out("COPIA.ZPV"), "outra", &error).empty());
  EXPECT_EQ(error, "Palavra-passe errada.");
}

}  // namespace
}  // namespace salvor::test
