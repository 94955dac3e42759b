// Texts of archives: Windows-1252 for version 102, UTF-8 for version 103. The program's own
// texts are Windows-1252, so version 102 stores them as they are.
#include "backup/ArchiveText.h"

#include "backup/ArchiveFormat.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace salvor {

bool TryToArchiveText(int32_t version, std::string_view text, std::string& stored) {
  if (version == kArchiveVersion103) {
    stored = ToUtf8(text);
  } else {
    stored.assign(text);
  }
  return true;
}

std::string ToArchiveText(int32_t version, std::string_view text) {
  std::string stored;
  if (!TryToArchiveText(version, text, stored)) {
    throw TFileError(kErrInvalidFilename, std::string(text));
  }
  return stored;
}

std::string FromArchiveText(int32_t version, std::string_view stored) {
  if (version != kArchiveVersion103) return std::string(stored);
  std::string text;
  if (!TryFromUtf8(stored, text)) throw TFileError(kErrInvalidFilename, FromUtf8Lossy(stored));
  return text;
}

}  // namespace salvor
