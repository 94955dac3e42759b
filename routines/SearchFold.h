// The form in which a search compares texts: case and accents ignored, so that "relatorio" finds
// "Relatório" and "ACCAO" finds "acção". Texts are UTF-8; no Qt.
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// The text in lower case with the marks taken off its Latin letters ("É" and "é" give "e",
// "ç" gives "c", "ł" gives "l") and combining marks (U+0300-U+036F, as in decomposed names)
// dropped. Every other character is kept as it is, so a wildcard or a separator stays where it
// was; a malformed byte is kept unchanged.
std::string FoldForSearch(std::string_view text);

}  // namespace salvor
