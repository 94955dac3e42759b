// The check file of a run of TBackupEngine: the digests gathered while the archive was written
// (the writer's, the cutter's and the compression jobs'), put into BASE.ZPC beside the archive.
#include <algorithm>

#include "archive/ArchiveFormat.h"
#include "archive/DestinationTemp.h"
#include "backup/ReplacingWrites.h"
#include "backup/TBackupEngineImpl.h"
#include "definitions/TMyBackup.h"
#include "integrity/MediumReadBack.h"
#include "integrity/StateCopies.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

const TCheckData& TBackupEngine::TImpl::FinishedCheck() {
  TCheckData& data = check;
  TArchiveIdentity& id = data.identity;
  id.version = stream.version;
  id.label = files->writer->LabelBytes();
  id.cat_size = stream.catalogue_size;
  id.total_length = stream.total;
  id.catalogue = files->writer->CatalogueDigest();
  // An encrypted set is known by its clear header; its check file lists no entry (their names
  // and digests would be in the clear), the chunks' tags check every byte instead.
  if (stream.sealed) {
    id = SealedIdentity(*stream.sealed);
    data.entries.clear();
  }
  if (cutter.wanted) {
    data.volumes = cutter.checks;
  } else {
    // A set sealed as written: its file's digest, over the sealed bytes.
    const int64_t length = stream.sealed ? id.total_length : stream.total;
    data.volumes = {{length, files->writer->StreamDigest()}};
  }
  id.volume_count = static_cast<int32_t>(data.volumes.size());
  return data;
}

void TBackupEngine::TImpl::WriteCheckTemp() {
  TDestinationTemp temp = CreateDestinationTemp(DestinationDirectory(), definition->Label);
  files->check = TTempFile(std::move(temp.name));
  files->check_lock = std::move(temp.lock);
  WriteWholeFile(files->check.Name(), EncodeCheckFile(FinishedCheck()));
}

void TBackupEngine::TImpl::WriteDisketteCheck() {
  const TCheckData& written = FinishedCheck();
  const std::string bytes = EncodeCheckFile(written);
  const std::string name = CheckFileName(VolumeName(1));
  // The copy in the state folder, named by the set's identity: the last diskette may be lost or
  // not at hand, and other sets of the label keep theirs.
  const std::string copy = StateCheckFileName(VolumeName(1), written.identity);
  const bool kept = WriteSpareCopy(copy, [&bytes, &copy] { WriteFileReplacing(copy, bytes); });
  if (kept) PruneStateCopies(VolumeName(1), "ZPC", copy);
  // The set on the diskettes is whole without it: a check file that cannot be written there, or
  // does not read back, is not left on the diskette, and the run goes on.
  std::string problem;
  try {
    WriteFileReplacing(name, bytes);
    if (!CheckFileReadsBack(name, bytes)) {
      problem = Fill(Tr("TBackupEngine",
                        "o ficheiro de verificação %1 não se lê da diskette igual "
                        "ao que foi gravado e foi apagado"),
                     name);
    }
  } catch (const TFileError& error) {
    DeleteFile(name);
    problem = Fill(Tr("TBackupEngine", "o ficheiro de verificação %1 não ficou na diskette (%2)"),
                   name, error.what());
  }
  if (!problem.empty()) {
    view.AddWarning(kept ? Fill(Tr("TBackupEngine", "%1; fica a cópia em %2"), problem, copy)
                         : problem);
  }
}

bool TBackupEngine::TImpl::CheckFileReadsBack(const std::string& name,
                                              const std::string& bytes) {
  bool same = false;
  try {
    same = ReadBackDigest(name, TReadBackDigest::Plain) == DigestOf(bytes.data(), bytes.size());
  } catch (const TFileError&) {
  }
  // A check file that does not read back would have a sound archive reported damaged.
  if (!same) DeleteFile(name);
  return same;
}

void TBackupEngine::TImpl::HashVolume(const char* bytes, int64_t count) {
  if (!cutter.hash) {
    cutter.hash = std::make_unique<TVolumeHash>();
    cutter.written = 0;
    cutter.head.clear();
  }
  constexpr int64_t kHead = kVolumeCountOffset + 4;
  const int64_t in_head = std::clamp<int64_t>(kHead - cutter.written, 0, count);
  cutter.head.append(bytes, static_cast<size_t>(in_head));
  if (count > in_head) {
    cutter.hash->Write(cutter.written + in_head, bytes + in_head,
                       static_cast<size_t>(count - in_head));
  }
  cutter.written += count;
}

void TBackupEngine::TImpl::VolumeDone() {
  if (!cutter.hash) HashVolume(nullptr, 0);
  cutter.checks.push_back({cutter.written, {}});
  if (cutter.checks.size() == 1) {
    // Volume 1's digest waits for the count of volumes (FinishVolumeOne).
    cutter.first_hash = std::move(cutter.hash);
    cutter.first_head = std::move(cutter.head);
  } else {
    cutter.hash->Write(0, cutter.head.data(), cutter.head.size());
    cutter.checks.back().digest = cutter.hash->Finish(cutter.written);
  }
  cutter.hash.reset();
  cutter.head.clear();
}

void TBackupEngine::TImpl::FinishVolumeOne() {
  if (!cutter.first_hash || cutter.checks.empty()) return;
  std::string count;
  PutInt32(count, static_cast<int32_t>(cutter.checks.size()));
  std::string& head = cutter.first_head;
  if (head.size() >= static_cast<size_t>(kVolumeCountOffset) + 4) {
    head.replace(static_cast<size_t>(kVolumeCountOffset), 4, count);
  }
  cutter.first_hash->Write(0, head.data(), head.size());
  cutter.checks.front().digest = cutter.first_hash->Finish(cutter.checks.front().length);
  cutter.first_hash.reset();
}

}  // namespace salvor
