// The check file of a run of TBackupEngine: the digests gathered while the archive was written
// (the writer's, the cutter's and the compression jobs'), put into BASE.ZPC beside the archive.
#include <algorithm>

#include "backup/ArchiveFormat.h"
#include "backup/DestinationTemp.h"
#include "backup/TBackupEngineImpl.h"
#include "definitions/TMyBackup.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Writes bytes into name (created), synced and closed.
void WriteWhole(const std::string& name, const std::string& bytes) {
  TByteFile file(name, TOpenMode::Create, TLinks::Refuse);
  for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(kCopyChunk)) {
    const size_t n = std::min(bytes.size() - at, static_cast<size_t>(kCopyChunk));
    file.Write(bytes.data() + at, static_cast<int32_t>(n));
  }
  file.Sync();
  file.Close();
}

// Puts bytes into name under a temporary name in its directory, then renames it over name.
void WriteReplacing(const std::string& name, const std::string& bytes) {
  TTempFile temp(CreateTempFile(DirectoryOf(name), "salvor"));
  WriteWhole(temp.Name(), bytes);
  RenameFile(temp.Name(), name);
  temp.Release();
}

}  // namespace

TCheckData TBackupEngine::TImpl::FinishedCheck() {
  TCheckData data = check;
  TArchiveIdentity& id = data.identity;
  id.version = stream.version;
  id.label = files->writer->LabelBytes();
  id.cat_size = stream.catalogue_size;
  id.total_length = stream.total;
  id.catalogue = files->writer->CatalogueDigest();
  if (cutter.wanted) {
    data.volumes = cutter.checks;
  } else {
    data.volumes = {{stream.total, files->writer->StreamDigest()}};
  }
  id.volume_count = static_cast<int32_t>(data.volumes.size());
  return data;
}

void TBackupEngine::TImpl::WriteCheckTemp() {
  TDestinationTemp temp = CreateDestinationTemp(DestinationDirectory(), definition->Label);
  files->check = TTempFile(std::move(temp.name));
  files->check_lock = std::move(temp.lock);
  WriteWhole(files->check.Name(), EncodeCheckFile(FinishedCheck()));
}

void TBackupEngine::TImpl::WriteDisketteCheck() {
  const std::string bytes = EncodeCheckFile(FinishedCheck());
  WriteReplacing(CheckFileName(VolumeName(1)), bytes);
  // The copy in the state folder: the last diskette may be lost or not at hand. Failing to keep
  // it leaves the one on the diskette.
  try {
    const std::string copy = StateCheckFileName(VolumeName(1));
    MakePath(DirectoryOf(copy));
    WriteReplacing(copy, bytes);
  } catch (const TSalvorError&) {
  }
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
