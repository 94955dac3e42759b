// Writing an entry into its file (checked against its content digest), the section directories
// that receive the files, and the permission bits and times those directories get at the end of a
// full-format run.
#include <algorithm>

#include "platform/DosTime.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "restore/AtomicExpand.h"
#include "restore/TRestoreEngineImpl.h"
#include "routines/Translate.h"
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
  ready.reset();  // a directory now closed to its owner's writes is not kept open
  ready_directory.clear();
}

void TRestoreEngine::TImpl::RestoreEmptySection(int32_t section) {
  std::string dir = catalogue->Section(section - 1)->Path;
  if (WindowsPath(dir) || dir.find('\0') != std::string::npos) {
    windows_refused = windows_refused || WindowsPath(dir);
    failed.push_back({dir, Tr("TRestoreEngine", "sem destino neste sistema")});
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
  if (ready && dir == ready_directory) return *ready;
  ready.reset();
  ready_directory.clear();
  // A file still being written under one of its components comes first.
  if (!pending_paths.empty()) {
    for (size_t end = dir.size(); end != std::string::npos && end > 0;
         end = dir.rfind(kPathSeparator, end - 1)) {
      if (pending_paths.count(dir.substr(0, end)) != 0) {
        FinishWrites();
        break;
      }
    }
  }
  ready = std::make_shared<const TSafeDirectory>(OpenDirectory(section, dir));
  ready_directory = dir;
  return *ready;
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

TRestoredStamp TRestoreEngine::TImpl::StampOf(const TFileItem& item) const {
  TRestoredStamp stamp;
  stamp.dos_time = item.Time;
  stamp.has_utc_time = true;
  if (Extended()) {
    if (item.Mode >= 0) stamp.mode = item.Mode & kPermissionBits;
    stamp.utc_time = item.UtcTime;
  } else {
    // The local time is read here, on the run's own thread: the C library's time zone state is
    // not for the writers to share.
    stamp.utc_time = UnixFromDosTime(item.Time);
  }
  return stamp;
}

void TRestoreEngine::TImpl::ExpandChecked(const TFileItem& item, TArchiveReader& stream,
                                          TEntryReader& entries, const TEntryHead& head,
                                          const TDigest* expected, const WriteBlockProc& sink) {
  auto block_read = [&](int32_t want) {
    file_bytes_read += want;
    picked_read += want;
    // A file sharing an earlier entry's contents reads that entry: the bar does not go back.
    stream_position = std::max(stream_position, stream.Position());
    if (const auto rate = meter.Advance(picked_read)) view.SetRateText(*rate);
    if (view.DetailsShown()) view.SetFileProgress(Percent(file_bytes_read, file_stored_size));
    view.SetTotalProgress(TotalPercent());
    view.ProcessEvents();
  };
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
    throw TSalvorError(Tr("TRestoreEngine", "o conteúdo não confere com o código de verificação"));
  }
}

void TRestoreEngine::TImpl::WriteEntry(const TSafeDirectory& dir, const std::string& name,
                                       const TFileItem& item, TArchiveReader& stream,
                                       TEntryReader& entries, const TEntryHead& head,
                                       const TDigest* expected) {
  ExpandIntoFile(dir, name, StampOf(item), [&](const WriteBlockProc& sink) {
    ExpandChecked(item, stream, entries, head, expected, sink);
  });
  ++restored_files;
}

void TRestoreEngine::TImpl::WriteAside(const std::string& path, const TFileItem& item,
                                       TArchiveReader& stream, TEntryReader& entries,
                                       const TEntryHead& head, const TDigest* expected,
                                       int64_t entry_start) {
  TFileWrite file;
  const auto size = static_cast<size_t>(item.Size);
  file.bytes.reserve(size);
  ExpandChecked(item, stream, entries, head, expected, [&](const uint8_t* block, int32_t count) {
    // Bytes past the recorded size are not kept: the entry fails its size check at its end.
    const size_t kept_here = std::min(static_cast<size_t>(count), size - file.bytes.size());
    file.bytes.insert(file.bytes.end(), block, block + kept_here);
  });
  file.dir = ready;
  file.name = head.name;
  file.stamp = StampOf(item);
  file.path = path;
  file.entry_start = entry_start;
  file.size = item.Size;
  ++pending_paths[path];
  writers->TakeFinished([this](const TFileWrite& done, const std::exception_ptr& error) {
    TakeWrite(done, error);
  });
  writers->Submit(std::move(file));
}

void TRestoreEngine::TImpl::TakeWrite(const TFileWrite& file, const std::exception_ptr& error) {
  if (const auto it = pending_paths.find(file.path); it != pending_paths.end()) {
    if (--it->second <= 0) pending_paths.erase(it);
  }
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      failed.push_back({file.path, ReasonText(e)});
    } catch (...) {
      failed.push_back({file.path, Tr("TRestoreEngine", "erro desconhecido")});
    }
    return;
  }
  ++restored_files;
  CountWritten(file.path, file.entry_start, file.size);
}

void TRestoreEngine::TImpl::CountWritten(const std::string& path, int64_t entry_start,
                                         int64_t size) {
  written = AddForDisplay(written, size);  // checked: the file holds Size bytes
  earlier.MarkWritten(entry_start);
  if (hard_links) written_at[path] = entry_start;
}

void TRestoreEngine::TImpl::FinishWrites() {
  if (!writers) return;
  writers->Finish(
      [this](const TFileWrite& done, const std::exception_ptr& error) { TakeWrite(done, error); });
  pending_paths.clear();
}

void TRestoreEngine::TImpl::WaitForPath(const std::string& path) {
  if (pending_paths.count(path) != 0) FinishWrites();
}

}  // namespace salvor
