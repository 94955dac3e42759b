// The one place where the program's texts meet the texts of an archive. Every text that goes
// into an archive, or comes out of one, passes through this pair of functions for the archive's
// version: version 102 stores Windows-1252, versions 103 and 104 store UTF-8. Names of files and
// section paths have a pair of their own: version 104 keeps their exact bytes.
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

// A file name or a section path: in version 104 the file system's bytes as they are, also those
// that are not UTF-8 (an old disk's Latin-1 name); in 102 and 103 as the texts above.
std::string ToArchiveName(int32_t version, std::string_view name);
std::string FromArchiveName(int32_t version, std::string_view stored);

}  // namespace salvor
