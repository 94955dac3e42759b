/*
 * Builds the bytes that come before a file's stored data: the name field, the Compressed byte,
 * then StoredSize as an Int64 in extended versions or an Int32 otherwise.
 */
#include "archive/EntryHead.h"

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"

namespace salvor {

std::string EntryHead(int32_t version, const TFileItem& item) {
  std::string head;
  PutTextField(head, version, ToArchiveName(version, item.Name));
  head.push_back(static_cast<char>(item.Compressed));
  if (IsExtendedVersion(version)) {
    PutInt64(head, item.StoredSize);
  } else {
    // The engine has checked that the value fits in 32 bits.
    PutInt32(head, static_cast<int32_t>(item.StoredSize));
  }
  return head;
}

int64_t EntryHeadLength(int32_t version, const TFileItem& item) {
  // Builds the whole head just to measure it, so length and bytes cannot disagree.
  return static_cast<int64_t>(EntryHead(version, item).size());
}

}  // namespace salvor
