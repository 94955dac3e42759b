// Access keys: the key of a caption, and the keys that captions reached together share.
#include "routines/AccessKeys.h"

#include <gtest/gtest.h>

namespace salvor {
namespace {

// Covers doubled ampersands before a real mark ("&&&C" skips the pair, then takes C), a trailing
// lone "&", an empty caption, and accented or upper-case keys that fold to plain lower case.
TEST(AccessKeys, KeyOfACaption) {
  const struct {
    const char* caption;
    const char* key;
  } cases[] = {
      {"&Executar", "e"},        {"Cance&lar", "l"},      {"Sem tecla", ""},
      {"Guardar && sair", ""},   {"A && &B", "b"},        {"&&&C", "c"},
      {"Tecla no fim &", ""},    {"&Área", "a"},          {"Secç&ão", "a"},
      {"&ocultas", "o"},         {"&OK", "o"},            {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AccessKeyOf(c.caption), c.key) << c.caption;
}

// Keys are listed in sorted order and captions in input order; a key given once, like "c" from
// "&Cá", and captions with only "&&" give no line.
TEST(AccessKeys, SharedKeysNameTheirCaptions) {
  const struct {
    std::vector<std::string> captions;
    std::vector<std::string> shared;
  } cases[] = {
      {{}, {}},
      {{"&Executar", "&Sair", "Sem tecla", "Outra sem tecla"}, {}},
      {{"Incluir pastas &ocultas", "&OK"}, {"o: Incluir pastas &ocultas | &OK"}},
      {{"&Área", "&abrir", "&Bom", "&bem", "&Cá"},
       {"a: &Área | &abrir", "b: &Bom | &bem"}},
      {{"&& nada", "&& também"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SharedAccessKeys(c.captions), c.shared);
}

}  // namespace
}  // namespace salvor
