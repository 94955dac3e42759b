// The one place where the program's texts meet the texts of an archive. Every text that goes
// into an archive, or comes out of one, passes through this pair of functions for the archive's
// version: version 102 stores Windows-1252, version 103 stores UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace salvor {

// The stored form of text for an archive of the given version (102 or 103). False when that
// version cannot hold it (a character the version's encoding lacks); stored is then unspecified.
bool TryToArchiveText(int32_t version, std::string_view text, std::string& stored);

// As TryToArchiveText; throws TFileError "Invalid filename" naming the text when it fails.
std::string ToArchiveText(int32_t version, std::string_view text);

// The program's text of stored bytes read from an archive of the given version. Throws TFileError
// "Invalid filename" naming the stored bytes (every byte that is not UTF-8 as "\xHH") when they
// are not a text of that version's encoding. Every Windows-1252 byte string is a 102 text.
std::string FromArchiveText(int32_t version, std::string_view stored);

}  // namespace salvor
