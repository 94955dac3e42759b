// The restore engine and the verification in another language: each sentence comes whole from the
// catalogue with its values put in, and the final stages stay as they are whatever the language
// (the terminal tells them by their text; the restore window shows them translated).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "routines/TestCatalogue.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

// The engine's texts of a run in English, the final stages among them: the engine must not use
// those.
const std::vector<TTestCatalogue::TEntry> kRunTexts = {
    {"TRestoreEngine", "Operação em curso...", "Operation in progress..."},
    {"TRestoreEngine", "Copiando", "Copying"},
    {"TRestoreEngine", "Finalizando", "Finishing"},
    {"TRestoreEngine", "Terminado", "Finished"},
    {"TRestoreEngine", "Cancelado", "Cancelled"},
    {"TRestoreEngine", "ficheiro", "file"},
    {"TRestoreEngine", "ficheiros", "files"},
    {"TRestoreEngine", "nos seus lugares", "in their places"},
    {"TRestoreEngine", "em %1", "in %1"},
    {"TRestoreEngine", "Antes de cancelar, já tinham sido repostos %1%2.",
     "Before cancelling, %1 had already been restored%2."},
};

using RestoreLanguageTest = RestoreFixture;

TEST_F(RestoreLanguageTest, FinalStagesStayAsTheyAreAndTheOthersAreTranslated) {
  struct TCase {
    const char* what;
    bool cancel;
    const char* final_stage;
  };
  // One run finishes; the other asks to cancel once the recorder has seen two files.
  const TCase cases[] = {{"finished", false, "Terminado"}, {"cancelled", true, "Cancelado"}};
  // The catalogue stays alive for the whole loop, so the engine's texts come from it. It also maps
  // the final stages, yet the engine must report them untranslated.
  const TTestCatalogue english(kRunTexts);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTestArchive a;
    // Each case restores into its own folder, so the second run does not meet the first run's
    // files.
    a.sections = {{At(std::string("out-") + c.what),
                   {{"um", "1"}, {"grande", Content(400000, 5)}, {"seguinte", "x"}}}};
    // A fresh recorder, so stages from the first case are not counted in the second.
    view_ = TRestoreRecorder();
    // Captures c and the fixture by reference. It is called on each event and cancels when the
    // second file appears.
    view_.on_events = [&] {
      if (c.cancel && view_.files.size() == 2) engine_.RequestCancel();
    };
    EXPECT_EQ(Run(a), c.final_stage);
    ASSERT_FALSE(view_.stages.empty());
    EXPECT_EQ(view_.stages.front(), "Operation in progress...");
    EXPECT_NE(std::find(view_.stages.begin(), view_.stages.end(), "Copying"), view_.stages.end());
    // No stage may keep its Portuguese text.
    for (const std::string& stage : view_.stages) {
      EXPECT_NE(stage, "Operação em curso...");
      EXPECT_NE(stage, "Copiando");
    }
  }
}

TEST_F(RestoreLanguageTest, ACancelledRestoreSaysWhatItRestoredInOneTranslatedSentence) {
  struct TCase {
    const char* what;
    std::string target;  // "" restores in place
    std::string said;
  };
  // In place, the whole sentence ends in "in their places". Below a target, it ends in "in %1"
  // with the target path. Either ending goes into %2, and "2 files" into %1.
  const TCase cases[] = {
      {"in place", "", "Before cancelling, 2 files had already been restored in their places."},
      {"below a target", At("alvo"),
       "Before cancelling, 2 files had already been restored in " + At("alvo") + "."}};
  const TTestCatalogue english(kRunTexts);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTestArchive a;
    a.sections = {{At("out"), {{"um", "1"}, {"grande", Content(400000, 5)}, {"seguinte", "x"}}}};
    view_ = TRestoreRecorder();
    ASSERT_TRUE(Open(a));
    // The target is set after Open and before Execute.
    if (!c.target.empty()) engine_.SetTarget(c.target);
    view_.on_events = [&] {
      if (view_.files.size() == 2) engine_.RequestCancel();
    };
    engine_.Execute();
    // Exactly one report, the whole sentence.
    EXPECT_EQ(view_.reports, std::vector<std::string>{c.said});
  }
}

TEST(VerificationLanguageTest, TheComparisonsCountsAreSaidInTheLanguage) {
  // The singular and plural forms each have their own entry, both "identical" or "different" in
  // English.
  const TTestCatalogue english({
      {"TArchiveVerifier", "Nada foi escrito: %1, %2, %3 em falta",
       "Nothing was written: %1, %2, %3 missing"},
      {"TArchiveVerifier", "idêntico", "identical"},
      {"TArchiveVerifier", "idênticos", "identical"},
      {"TArchiveVerifier", "diferente", "different"},
      {"TArchiveVerifier", "diferentes", "different"},
      {"TArchiveVerifier", "Idênticos: %1, diferentes: %2, em falta: %3",
       "Identical: %1, different: %2, missing: %3"},
      {"TArchiveVerifier", "Em falta no disco:", "Missing from the disk:"},
      {"TArchiveVerifier", "(e mais %1)", "(and %1 more)"},
  });
  struct TCase {
    int32_t identical, different, missing;
    std::vector<std::string> missing_files;
    std::string nothing_written, comparison;
  };
  // The cases cover all files identical with no list, and two missing files listed under a heading
  // with a two-space indent. A literal "%1" in a file name is kept as it is. With 12 missing and
  // one name listed, the rest is summed up as "(and 11 more)", which is 12 minus 1.
  const TCase cases[] = {
      {3, 0, 0, {}, "Nothing was written: 3 identical, 0 different, 0 missing",
       "Identical: 3, different: 0, missing: 0"},
      {1, 0, 2, {"/a/%1", "/a/b"}, "Nothing was written: 1 identical, 0 different, 2 missing",
       "Identical: 1, different: 0, missing: 2\nMissing from the disk:\n  /a/%1\n  /a/b"},
      {0, 0, 12, {"/x"}, "Nothing was written: 0 identical, 0 different, 12 missing",
       "Identical: 0, different: 0, missing: 12\nMissing from the disk:\n  /x\n  (and 11 more)"},
  };
  for (const TCase& c : cases) {
    TVerifyReport report;
    // The report is built by hand, so only the text functions are tested, not the verifier.
    report.compared = true;
    report.identical = c.identical;
    report.different = c.different;
    report.missing = c.missing;
    report.missing_files = c.missing_files;
    EXPECT_EQ(NothingWrittenText(report), c.nothing_written);
    EXPECT_EQ(ComparisonText(report), c.comparison);
  }
}

}  // namespace
}  // namespace salvor::test
