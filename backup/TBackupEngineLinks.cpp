// The full format's link entries: a symbolic link stored as its target text, a hard link as the
// DataPos of the earlier entry that holds the file.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/EntryHead.h"
#include "archive/LinkEntries.h"
#include "backup/TBackupEngineImpl.h"
#include "definitions/LinkScan.h"
#include "definitions/TMyBackup.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

// The two pairs of flags must match because StoreLink writes item.Compressed's link value as the
// archive entry's kind. If either constant changes without the other, the build stops here.
static_assert(kItemSymbolicLink == kSymbolicLink && kItemHardLink == kHardLink,
              "the build's link flags are the archive's entry kinds");

namespace {

// The target of the symbolic link path, byte for byte.
std::string ReadLinkTarget(const std::string& path) {
  // The buffer is one byte longer than kMaxLinkTarget, so a target that fills it (n ==
  // kMaxLinkTarget + 1) shows it may have been cut short. readlink writes no terminating NUL, so
  // only n bounds the text.
  std::vector<char> buffer(static_cast<size_t>(kMaxLinkTarget) + 1);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) ThrowErrno(errno, path);
  // An empty target cannot be stored. Neither can one longer than kMaxLinkTarget, which includes
  // any result that filled the whole buffer.
  if (n == 0 || n > kMaxLinkTarget) {
    throw TSalvorError(Fill(
        Tr("TBackupEngine", "ligação simbólica com um destino que não se pode guardar: %1"), path));
  }
  return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace

// This needs both the full format and a link kind in Compressed. In any other version the same
// Compressed values are not treated as links.
bool TBackupEngine::TImpl::IsLinkItem(const TFileItem& item) const {
  return IsFullVersion(stream.version) &&
         (item.Compressed == kSymbolicLink || item.Compressed == kHardLink);
}

// Builds the entry's bytes first, as the target text or HardLinkBytes of the earlier entry's
// DataPos, and sets Size from them. It then grows stream.total, takes the writer's positions and
// appends the entry with its check record.
void TBackupEngine::TImpl::StoreLink(const TBackupSection& section, int32_t index, int32_t file,
                                     TFileItem& item) {
  view.SetFileProgress(0);
  std::string bytes;
  if (item.Compressed == kSymbolicLink) {
    bytes = ReadLinkTarget(section.Path + kPathSeparator + item.Name);
    item.Size = static_cast<int64_t>(bytes.size());
  } else {
    THardLinks::TPlace target;
    // The key is (section index, file). When no earlier entry is found, the run stops with the
    // link's name.
    if (!definition->HardLinks.TargetOf({index, file}, target)) {
      throw TSalvorError("No earlier entry for the hard link " + item.Name);
    }
    // Stored already (catalogue order): its record has its DataPos and the length read.
    const TFileItem earlier = definition->Section(target.section)->GetFile(target.file);
    bytes = HardLinkBytes(earlier.DataPos);
    // The link reports the length of the file it shares, even though it stores only a reference.
    item.Size = earlier.Size;
  }
  const int32_t v = stream.version;
  TStoredCopy stored(kMaxLinkTarget + 1);
  stored.Append(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  item.StoredSize = static_cast<int64_t>(bytes.size());
  const int64_t head = EntryHeadLength(v, item);
  stream.total = AddStreamSize(stream.total, AddStreamSize(head, item.StoredSize, v), v);
  // The sum is discarded. The call only runs AddStreamSize on the total plus the catalogue and 16
  // more bytes.
  AddStreamSize(stream.total, stream.catalogue_size + 16, v);
  item.InfoPos = v == kArchiveVersion107 ? 0 : AddStreamSize(0, files->writer->CataloguePosition(), v);
  // Both positions are read before AddEntry, so they name where this entry begins.
  item.DataPos = AddStreamSize(0, files->writer->DataPosition(), v);
  files->writer->AddEntry(item, stored);
  TStreamHash content;
  content.Update(bytes.data(), bytes.size());
  // Holds the writer's digest of the entry just added and a digest of the raw link bytes.
  check.entries.push_back({index, item.Name, files->writer->LastEntryDigest(), content.Digest()});
  view.ProcessEvents();
}

}  // namespace salvor
