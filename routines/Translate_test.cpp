// Texts through the installed catalogue, and patterns filled with their values.
#include "routines/Translate.h"

#include <gtest/gtest.h>

#include <string>

namespace salvor {
namespace {

// Removes whatever catalogue a test installed.
class TranslateTest : public ::testing::Test {
 protected:
  void TearDown() override { InstallTranslator(nullptr); }
};

TEST_F(TranslateTest, WithoutACatalogueTheSourceStandsByteForByte) {
  for (const char* text : {"Não há nada a fazer", "", "100 %", "%1 de %2"}) {
    EXPECT_EQ(Tr("Qualquer", text), text);
  }
}

TEST_F(TranslateTest, TheCatalogueAnswersByContextAndAnEmptyAnswerKeepsTheSource) {
  InstallTranslator([](const char* context, const char* source) -> std::string {
    if (std::string(context) == "Cópia" && std::string(source) == "Terminado") return "Done";
    return "";
  });
  EXPECT_EQ(Tr("Cópia", "Terminado"), "Done");
  EXPECT_EQ(Tr("Restauro", "Terminado"), "Terminado");
  EXPECT_EQ(Tr("Cópia", "Cancelado"), "Cancelado");
}

TEST_F(TranslateTest, FillPutsEachValueInItsPlaceOnce) {
  EXPECT_EQ(Fill("O ficheiro %1 não existe", "/tmp/a b"), "O ficheiro /tmp/a b não existe");
  EXPECT_EQ(Fill("%2 de %1", std::string("dez"), "três"), "três de dez");
  EXPECT_EQ(Fill("%1 ficheiros, %2 pastas", 12, int64_t{-3}), "12 ficheiros, -3 pastas");
  EXPECT_EQ(Fill("%1%1", 'x'), "xx");
  // A value is not read again: its own "%2" stays.
  EXPECT_EQ(Fill("%1 e %2", "50%2", "b"), "50%2 e b");
  // Markers without a value, and a "%" that marks nothing, stay as they are.
  EXPECT_EQ(Fill("%1 a %3, 5 % e %", "a"), "a a %3, 5 % e %");
  EXPECT_EQ(Fill("%0 %a", "x"), "%0 %a");
  EXPECT_EQ(Fill("sem valores"), "sem valores");
}

}  // namespace
}  // namespace salvor
