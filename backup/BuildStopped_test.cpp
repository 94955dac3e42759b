// A reference cycle in a definition stops its build after the deadlock message was shown: the
// backup run ends through its clean-up, silently (no error box of its own), with the status Idle
// and nothing written.
#include <gtest/gtest.h>

#include "tests/support/BackupTestSupport.h"
#include "tests/support/ModelTestSupport.h"

namespace salvor::test {
namespace {

class BuildStoppedTest : public TBackupTest {};

TEST_F(BuildStoppedTest, ARunEndsThroughItsCleanUpWithTheMessageShownOnce) {
  WriteFile(Out("COPIA.ZPV"), "the previous archive");
  TDefinitionRecipe recipe = Recipe();
  recipe.sections = {{Src(), "*.*", "", 0}, {"*3*a", "*.*", "", 0}, {"*2*b", "*.*", "", 0}};
  WriteDefinition(DefinitionFile(), recipe);
  TMessageRecorder messages;
  TRecordingView view;
  TBackupEngine engine(view);
  ASSERT_TRUE(engine.Open(DefinitionFile()));
  EXPECT_THROW(engine.Run(), TBuildStopped);
  EXPECT_EQ(messages.messages, std::vector<std::string>{
                                   "Deadlock recursivo em GetFullPath... verifique definicoes..."});
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(engine.Status(), TBackupStatus::Idle);
  EXPECT_FALSE(engine.Completed());
  EXPECT_TRUE(view.Called("Running off"));
  EXPECT_EQ(view.calls.back(), "Group Inactivo...");
  EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), "the previous archive");
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(LastDateText(DefinitionFile()), "");

  // The same opening runs again once the definition is mended.
  recipe.sections.resize(1);
  WriteDefinition(DefinitionFile(), recipe);
  WriteFile(Src("a.txt"), "a");
  engine.Run();
  EXPECT_TRUE(engine.Completed());
}

}  // namespace
}  // namespace salvor::test
