// Access keys ("&Executar" is reached with Alt+E): the key a caption gives, and the captions of
// one window that give the same key, which Alt could then not tell apart. Texts are UTF-8; no Qt
// (the window test collects the captions).
#pragma once

#include <string>
#include <vector>

namespace salvor {

// The key a caption gives: the character after its first single "&" ("&&" is a plain "&"),
// folded as search folds it (case and accents do not count: "&Á" and "&a" are one key); "" when
// the caption has none.
std::string AccessKeyOf(const std::string& caption);

// Captions that are reached together (the controls of one window, or the items of one menu).
// Returns each key that more than one of them gives, with those captions: "o: Incluir pastas
// &ocultas | &OK". Empty when every key is unique.
std::vector<std::string> SharedAccessKeys(const std::vector<std::string>& captions);

}  // namespace salvor
