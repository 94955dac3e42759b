// Texts read from archives and definitions, made fit to be shown: a hostile or damaged file must
// not reach a terminal with escape sequences, nor split one line of a message into several.
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// The text with every ASCII control character (bytes 0-31 and 127, line ends included) replaced
// by "?". Other bytes are kept, so the text keeps its length and its encoding.
std::string ShownText(std::string_view text);

}  // namespace salvor
