// Folding texts for a search.
#include "routines/SearchFold.h"

#include <gtest/gtest.h>

namespace salvor {
namespace {

TEST(FoldForSearch, IgnoresCaseAndAccents) {
  const struct {
    std::string text;
    std::string folded;
  } cases[] = {
      {"Relatório março.odt", "relatorio marco.odt"},
      {"RELATÓRIO", "relatorio"},
      {"acção ÀÁÂÃÄÅ çÇ ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖØ ÙÚÛÜ Ýÿ", "accao aaaaaa cc eeee iiii n oooooo uuuu yy"},
      {"Łódź Žluťoučký", "lodz zlutoucky"},
      {"Relato\xCC\x81rio", "relatorio"},  // "ó" written as "o" + a combining acute accent
      {"*relat?rio*.ODT", "*relat?rio*.odt"},  // wildcards and separators stay in place
      {"fotos/Férias", "fotos/ferias"},
      {"æ ß þ", "æ ß þ"},                    // letters without a base letter are kept
      {"Фото", "фото"},
      {"a\xFF" "b", "a\xFF" "b"},            // a malformed byte is kept
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
}

}  // namespace
}  // namespace salvor
