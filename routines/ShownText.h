// Texts read from archives, definitions and the file system, made fit to be shown: a hostile or
// damaged file must not reach a terminal with escape sequences, nor split one line of a message
// into several, and a name that is not valid UTF-8 (an old disk's Latin-1 name) is shown exactly.
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// The text with every ASCII control character (bytes 0-31 and 127, line ends included) replaced
// by "?" and every byte that is not part of valid UTF-8 written "\xHH" (two upper-case hex
// digits): "nome\xE9.txt". A valid UTF-8 text without control characters is shown as it is.
std::string ShownText(std::string_view text);

}  // namespace salvor
