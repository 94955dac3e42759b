// Windows-1252 <-> UTF-8. The program's texts are Windows-1252 byte strings; UTF-8 is used only
// at the borders (file names given to the operating system, the terminal, JSON, Qt).
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// UTF-8 form of a Windows-1252 text. Never fails (the five unassigned bytes map to U+0081 etc.).
std::string ToUtf8(std::string_view text);

// Windows-1252 form of a UTF-8 text; false when the text is not valid UTF-8 or holds a character
// that Windows-1252 cannot hold.
bool TryFromUtf8(std::string_view utf8, std::string& text);

// As TryFromUtf8, with "?" for every sequence that is malformed or has no Windows-1252 byte; for
// showing a name that cannot be converted.
std::string FromUtf8Lossy(std::string_view utf8);

// As TryFromUtf8; throws TFileError "Invalid filename" naming the text when it fails.
std::string FromUtf8(std::string_view utf8);

// Windows-1252 text of a UTF-8 literal in our sources: T("Secção"). Throws std::logic_error on a
// literal that Windows-1252 cannot hold.
std::string T(std::string_view utf8_literal);

// Case mapping of one Windows-1252 byte (letters with accents included).
unsigned char LowerChar(unsigned char c);
unsigned char UpperChar(unsigned char c);
std::string LowerText(std::string_view text);
std::string UpperText(std::string_view text);

// Case-insensitive comparison of two Windows-1252 texts: <0, 0, >0. Accented letters sort next to
// their base letters ("é" after "e", before "f"); texts that differ only in case compare equal.
int CompareTextNoCase(std::string_view a, std::string_view b);

}  // namespace salvor
