// Runs of a definition that keeps versions in the full format (106): what the kept sets hold is
// read before the run, and a file whose contents they hold is stored as a reference to them, or
// copied from them when the run makes a version that holds every content itself.
#include "archive/ArchiveFormat.h"
#include "archive/EntryHead.h"
#include "backup/RunStages.h"
#include "backup/TBackupEngineImpl.h"
#include "crypto/ChunkCipher.h"
#include "history/ArchiveVersions.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Days between runs that read every file of a definition with versions.
constexpr int64_t kRereadDays = 30;

}  // namespace

void TBackupEngine::TImpl::PrepareContentBase() {
  // An encrypted set's check file lists no file: no check digest is carried from version to
  // version.
  stream.base = std::make_unique<TContentBase>(
      ListVersions(DestinationDirectory(), Owner(), calendar), stream.key == nullptr);
  stream.zstd.name_contents = true;
  if (stream.key) {
    stream.content_key = DeriveSubkey(stream.key->data_key, TSubkey::ContentDigests);
    stream.zstd.content_key = stream.content_key.Data();
  }
  // Every FullEvery days a version holds every content itself, copied from the kept sets.
  const int64_t every = definition->FullEvery;
  const int64_t last = stream.base->LastSelfContained();
  stream.full = every > 0 && stream.base->SetCount() > 0 &&
                (last < 0 || RunClock() - last >= every * 86400);
  if (stream.full) stream.copier = std::make_unique<TEntryCopier>(*stream.base, stream.zstd);
  // A 107 catalogue copies the records of an earlier version's where they are the same (never
  // in a version that holds every content itself: it needs no other set).
  if (stream.version == kArchiveVersion107 && !stream.full) {
    if (auto base = stream.base->CopyBase()) {
      stream.copy_base = std::make_unique<TCatalogueBaseIndex>(
          base->second, [this, set = base->first] { return stream.base->Use(set); });
    }
  }
  // Once a month every file is read again, whatever its recorded state says: a change that kept
  // its size, times, inode and device is caught within the month.
  const int64_t read_all = stream.base->LastEveryFileRead();
  stream.reread = reread || read_all < 0 || RunClock() - read_all >= kRereadDays * 86400;
}

void TBackupEngine::TImpl::StoreHeld(const TBackupSection& section, int32_t index,
                                     TFileItem& item, const TBaseContent& held,
                                     const TDigest& check_digest, const TFileState& state) {
  (void)section;
  const int32_t place = stream.base->Use(held.set);
  stream.content = {held.digest, place, held.holder_pos, state};
  item.Size = held.size;
  item.Compressed = kHeldContent;
  // In 107 a held file has no entry, but one that a hard link of the run refers to: the link
  // names the entry.
  if (stream.version == kArchiveVersion107 && 
      !definition->HardLinks.IsTarget({index, stream.file})) {
    item.InfoPos = 0;
    item.DataPos = 0;
    item.StoredSize = 0;
    check.entries.push_back({index, item.Name, TDigest{}, check_digest});
    view.ProcessEvents();
    return;
  }
  std::string bytes;
  PutInt32(bytes, place);
  PutInt64(bytes, held.holder_pos);
  TStoredCopy reference(kHeldContentBytes);
  reference.Append(reinterpret_cast<const uint8_t*>(bytes.data()), kHeldContentBytes);
  item.StoredSize = kHeldContentBytes;
  AppendEntry(index, item, reference, check_digest);
  view.ProcessEvents();
}

void TBackupEngine::TImpl::StoreCopied(const TBackupSection& section, int32_t index,
                                       TFileItem& item, const TBaseContent& held,
                                       const TDigest& check_digest, const TFileState& state) {
  TStoredCopy copy(TAheadLimits::kMemoryPerFile);
  item.Size = held.size;
  const auto earlier = stream.copied.find({held.set, held.holder_pos});
  if (earlier != stream.copied.end()) {
    std::string bytes;
    PutInt64(bytes, earlier->second);
    copy.Append(reinterpret_cast<const uint8_t*>(bytes.data()), kSharedContentBytes);
    item.Compressed = kSharedContent;
  } else {
    item.Compressed = stream.copier->Copy(held, section.Path + kPathSeparator + item.Name, copy);
  }
  item.StoredSize = copy.Size();
  AppendEntry(index, item, copy, check_digest);
  const int64_t holder_pos = earlier != stream.copied.end() ? earlier->second : item.DataPos;
  if (earlier == stream.copied.end()) stream.copied[{held.set, held.holder_pos}] = item.DataPos;
  stream.content = {held.digest, 0, holder_pos, state};
  view.ProcessEvents();
}

}  // namespace salvor
