// Windows-1252, the encoding of the files that keep the described formats: version-102 archives,
// definition files and mbackup.ini without a byte-order mark. The program's own text is UTF-8
// (platform/Utf8.h); it is converted to and from Windows-1252 at those files' borders only.
#pragma once

#include <string>
#include <string_view>

#include "platform/TextCase.h"
#include "platform/Utf8.h"

namespace salvor {

// The UTF-8 text of Windows-1252 bytes. Never fails (the five unassigned bytes map to U+0081 etc.).
std::string Cp1252ToUtf8(std::string_view bytes);

// The Windows-1252 bytes of a UTF-8 text; false, bytes unchanged, when the text is not valid
// UTF-8 or holds a character that Windows-1252 cannot hold.
bool TryUtf8ToCp1252(std::string_view text, std::string& bytes);
bool FitsCp1252(std::string_view text);
// As TryUtf8ToCp1252; throws TFileError "Invalid filename" naming the text when it fails.
std::string Utf8ToCp1252(std::string_view text);

// The Windows-1252 byte of a code point, or -1 when it has none; the code point of a byte.
int Cp1252ByteOf(char32_t cp);
char32_t Cp1252CodePoint(unsigned char byte);

// Case mapping of one Windows-1252 byte (letters with accents included).
unsigned char LowerChar(unsigned char c);
unsigned char UpperChar(unsigned char c);
// Primary sort weight of a Windows-1252 byte: a letter weighs as its lower-case base letter
// ("é" as "e"), any other byte as itself.
int Cp1252SortWeight(unsigned char c);

}  // namespace salvor
