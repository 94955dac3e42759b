// The stages the terminal views act on, known in Portuguese and in the chosen language.
#include "cli/TerminalPrompt.h"

#include <gtest/gtest.h>

#include <string>

#include "routines/Translate.h"

namespace salvor::cli {
namespace {

// An English catalogue that names "Terminado" in the run stages' context and, differently, in
// the views' own; "Cancelado" only in the views' own.
std::string English(const char* context, const char* source) {
  const std::string c = context, s = source;
  if (c == "RunStages" && s == "Terminado") return "Finished";
  if (c == "TerminalPrompt" && s == "Terminado") return "Done";
  if (c == "TerminalPrompt" && s == "Cancelado") return "Cancelled";
  return "";
}

class IsStageTest : public ::testing::Test {
 protected:
  void TearDown() override { InstallTranslator(nullptr); }
};

struct TStageCase {
  const char* text;   // what the engine shows
  const char* stage;  // the Portuguese stage asked about
  bool english;       // the catalogue installed
  bool expected;
};

TEST_F(IsStageTest, AStageIsKnownInPortugueseAndInItsTranslations) {
  const TStageCase cases[] = {
      {"Terminado", "Terminado", false, true},
      {"Terminado", "Terminado", true, true},   // an engine not yet translated
      {"Finished", "Terminado", true, true},    // the run stages' own translation
      {"Done", "Terminado", true, true},        // the views' translation
      {"Cancelled", "Cancelado", true, true},
      {"Finished", "Terminado", false, false},  // English only with the catalogue
      {"Finished", "Cancelado", true, false},
      {"Cancelado", "Terminado", true, false},
      {"Terminado ", "Terminado", false, false},
      {"", "Erro!", true, false},  // no translation is not a match for the empty text
  };
  for (const TStageCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.stage + (c.english ? " (en)" : ""));
    InstallTranslator(c.english ? TTranslator(English) : TTranslator());
    EXPECT_EQ(IsStage(c.text, c.stage), c.expected);
  }
}

TEST_F(IsStageTest, TheSectionCounterIsOneSentenceInEitherLanguage) {
  EXPECT_EQ(SectionCounterText(2, 10), "Secção 2 de 10");
  InstallTranslator([](const char* context, const char* source) -> std::string {
    if (std::string(context) == "TerminalPrompt" && std::string(source) == "Secção %1 de %2") {
      return "Section %1 of %2";
    }
    return "";
  });
  EXPECT_EQ(SectionCounterText(2, 10), "Section 2 of 10");
}

}  // namespace
}  // namespace salvor::cli
