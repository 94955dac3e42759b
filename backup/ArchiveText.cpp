// Texts of archives: Windows-1252 for version 102, UTF-8 (the program's own text) for version
// 103.
#include "backup/ArchiveText.h"

#include "backup/ArchiveFormat.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace salvor {

// A version that is not extended stores Windows-1252, so success depends on every character of the
// text existing in that encoding.
bool TryToArchiveText(int32_t version, std::string_view text, std::string& stored) {
  if (!IsExtendedVersion(version)) return TryUtf8ToCp1252(text, stored);
  // The extended version keeps the program's UTF-8 bytes unchanged, so malformed UTF-8 is the only
  // thing it refuses.
  if (!IsValidUtf8(text)) return false;
  stored.assign(text);
  return true;
}

std::string ToArchiveText(int32_t version, std::string_view text) {
  std::string stored;
  if (!TryToArchiveText(version, text, stored)) {
    // The text is escaped because it may hold bytes that are not UTF-8.
    throw TFileError(kErrInvalidFilename, EscapedUtf8(text));
  }
  return stored;
}

std::string FromArchiveText(int32_t version, std::string_view stored) {
  if (!IsExtendedVersion(version)) return Cp1252ToUtf8(stored);
  if (!IsValidUtf8(stored)) throw TFileError(kErrInvalidFilename, EscapedUtf8(stored));
  return std::string(stored);
}

}  // namespace salvor
