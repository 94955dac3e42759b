// Writing an entry into its file (checked against its content digest), the section directories
// that receive the files, and the permission bits and times those directories get at the end of a
// full-format run.
#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "restore/AtomicExpand.h"
#include "restore/TRestoreEngineImpl.h"
#include "routines/Wrotinas.h"

namespace salvor {

using namespace restore_run;

void TRestoreEngine::TImpl::StampDirectories() {
  // Later sections lie below earlier ones (a walk's order): the last first, so that no
  // directory's time is changed by work inside it after it was set.
  for (int32_t i = catalogue->SectionCount() - 1; i >= 0; --i) {
    const TBackupSection& section = *catalogue->Section(i);
    if (!opened_sections[static_cast<size_t>(i)] || section.DirMode() < 0) continue;
    std::string dir = section.Path.empty() ? std::string("/") : std::string(section.Path);
    try {
      OpenSectionDirectory(i, dir).SetOwnStamp(section.DirMode(), section.DirUtcTime());
    } catch (const std::exception& e) {
      failed.push_back({dir, ReasonText(e)});
    }
  }
  ready = TSafeDirectory();  // a directory now closed to its owner's writes is not kept open
  ready_directory.clear();
}

void TRestoreEngine::TImpl::RestoreEmptySection(int32_t section) {
  std::string dir = catalogue->Section(section - 1)->Path;
  if (WindowsPath(dir) || dir.find('\0') != std::string::npos) {
    windows_refused = windows_refused || WindowsPath(dir);
    failed.push_back({dir, T("sem destino neste sistema")});
    return;
  }
  if (dir.empty()) dir.push_back('/');
  try {
    OpenSectionDirectory(section - 1, dir);
  } catch (const std::exception& e) {
    failed.push_back({dir, e.what()});
  }
}

const TSafeDirectory& TRestoreEngine::TImpl::OpenSectionDirectory(int32_t section,
                                                                   const std::string& dir) {
  if (section >= 0 && static_cast<size_t>(section) < opened_sections.size()) {
    opened_sections[static_cast<size_t>(section)] = true;
  }
  if (ready.IsOpen() && dir == ready_directory) return ready;
  ready = TSafeDirectory();
  ready_directory.clear();
  ready = OpenDirectory(section, dir);
  ready_directory = dir;
  return ready;
}

TSafeDirectory TRestoreEngine::TImpl::OpenDirectory(int32_t section, const std::string& dir) const {
  std::string root = section < static_cast<int32_t>(roots.size()) ? roots[section] : "";
  std::string rest;
  if (root.empty() || !PathBelow(dir, root, rest, false)) {
    root = dir;  // in place: the section's own directory is where the user's choice ends
    rest.clear();
  }
  if (!DirectoryExists(root)) MakePath(root);
  return TSafeDirectory(root, rest, true);
}

void TRestoreEngine::TImpl::WriteEntry(const TSafeDirectory& dir, const std::string& name,
                                       const TFileItem& item, TArchiveReader& stream,
                                       TEntryReader& entries, const TEntryHead& head,
                                       const TDigest* expected) {
  auto block_read = [&](int32_t want) {
    file_bytes_read += want;
    picked_read += want;
    // A file sharing an earlier entry's contents reads that entry: the bar does not go back.
    stream_position = std::max(stream_position, stream.Position());
    if (const auto rate = meter.Advance(picked_read)) view.SetRateText(*rate);
    if (view.DetailsShown()) view.SetFileProgress(Percent(file_bytes_read, file_stored_size));
    view.SetTotalProgress(Percent(stream_position, header.total_length));
    view.ProcessEvents();
  };
  TRestoredStamp stamp;
  stamp.dos_time = item.Time;
  if (Extended()) {
    if (item.Mode >= 0) stamp.mode = item.Mode & kPermissionBits;
    stamp.has_utc_time = true;
    stamp.utc_time = item.UtcTime;
  }
  ExpandIntoFile(dir, name, stamp, [&](const WriteBlockProc& sink) {
    if (expected == nullptr) {
      entries.Expand(head, item, sink, block_read);
      return;
    }
    TStreamHash content;
    entries.Expand(
        head, item,
        [&](const uint8_t* block, int32_t count) {
          content.Update(block, static_cast<size_t>(count));
          sink(block, count);
        },
        block_read);
    if (content.Digest() != *expected) {
      throw TSalvorError(T("o conteúdo não confere com o código de verificação"));
    }
  });
  ++restored_files;
}

}  // namespace salvor
