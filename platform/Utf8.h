// The program's text is UTF-8 (std::string), the platform's own encoding. Decoding, validation and
// the helpers kept for the places where text meets the operating system, the terminal or Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace salvor {

// Decodes one UTF-8 sequence at pos (strict: no overlong forms, no surrogates, at most
// U+10FFFF). Returns false on a malformed sequence, with pos past its first byte; otherwise pos
// moves past the sequence.
bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& cp);
// As DecodeUtf8, but never fails: a malformed byte b gives the code point U+DC00 + b (a value no
// valid text holds), so that every byte string has one order and one case folding.
char32_t NextCodePoint(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

bool IsValidUtf8(std::string_view text);

// How many characters (code points) a text holds: its width in a column of a terminal, near
// enough; and the text cut to at most count characters, never in the middle of one.
size_t CharacterCount(std::string_view text);
std::string FirstCharacters(std::string_view text, size_t count);

// A text as the program holds it: the literal itself (sources are UTF-8): T("Secção").
std::string T(std::string_view utf8_literal);

// The UTF-8 form of a program text: the text itself. For the places that hand text to something
// that wants UTF-8 (file names, the terminal, JSON, Qt).
std::string ToUtf8(std::string_view text);

// A text from outside (a command-line argument, a file name, an environment value) taken as the
// program's text: false, text unchanged, when it is not valid UTF-8.
bool TryFromUtf8(std::string_view utf8, std::string& text);

// As TryFromUtf8; throws TFileError "Invalid filename" naming the text when it fails.
std::string FromUtf8(std::string_view utf8);

// For showing a name that is not valid UTF-8: every malformed byte becomes "?".
std::string FromUtf8Lossy(std::string_view bytes);

// For naming exactly a name that is not valid UTF-8: every malformed byte becomes "\xHH".
std::string EscapedUtf8(std::string_view bytes);

// For reading text that should be UTF-8: every malformed byte becomes U+FFFD.
std::string ReplacedUtf8(std::string_view bytes);

}  // namespace salvor
