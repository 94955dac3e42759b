// Texts of archives: Windows-1252 for version 102, UTF-8 (the program's own text) for versions
// 103 and 104; names in 104 as the file system gives them.
#include "archive/ArchiveText.h"

#include "archive/ArchiveFormat.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace salvor {

bool TryToArchiveText(int32_t version, std::string_view text, std::string& stored) {
  // Version 102 converts UTF-8 to Windows-1252 and fails on characters outside it; extended
  // versions store the UTF-8 bytes as they are, once they are checked to be valid.
  if (!IsExtendedVersion(version)) return TryUtf8ToCp1252(text, stored);
  if (!IsValidUtf8(text)) return false;
  stored.assign(text);
  return true;
}

std::string ToArchiveText(int32_t version, std::string_view text) {
  std::string stored;
  if (!TryToArchiveText(version, text, stored)) {
    // The error shows the text escaped, because it may hold bytes that are not valid UTF-8.
    throw TFileError(kErrInvalidFilename, EscapedUtf8(text));
  }
  return stored;
}

std::string FromArchiveText(int32_t version, std::string_view stored) {
  // Cp1252ToUtf8 accepts every byte string, so only extended versions can throw here.
  if (!IsExtendedVersion(version)) return Cp1252ToUtf8(stored);
  if (!IsValidUtf8(stored)) throw TFileError(kErrInvalidFilename, EscapedUtf8(stored));
  return std::string(stored);
}

std::string ToArchiveName(int32_t version, std::string_view name) {
  // Full versions copy the bytes unchecked, invalid UTF-8 included; 102 and 103 names go through
  // the text conversion.
  if (IsFullVersion(version)) return std::string(name);
  return ToArchiveText(version, name);
}

std::string FromArchiveName(int32_t version, std::string_view stored) {
  if (IsFullVersion(version)) return std::string(stored);
  return FromArchiveText(version, stored);
}

}  // namespace salvor
