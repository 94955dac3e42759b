// The links of a full-format restore: each link entry checked and kept until every file of the
// run is written, then made; a hard link whose file this run did not restore gets a copy of that
// file instead.
#include "archive/LinkEntries.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "restore/TRestoreEngineImpl.h"
#include "routines/Translate.h"

namespace salvor {

using namespace restore_run;

void TRestoreEngine::TImpl::TakeLink(int32_t section, const TFileItem& item,
                                     TArchiveReader& stream, TEntryReader& entries,
                                     const TEntryHead& head, const std::string& dir,
                                     const TDigest* expected) {
  const TLinkEntry link = ReadLinkEntry(stream, head, item);
  if (expected != nullptr) {
    const std::string bytes =
        link.kind == kSymbolicLink ? link.target : HardLinkBytes(link.reference);
    TStreamHash content;
    content.Update(bytes.data(), bytes.size());
    if (content.Digest() != *expected) {
      throw TSalvorError(
          Tr("TRestoreEngine", "o conteúdo não confere com o código de verificação"));
    }
  }
  TPendingLink pending;
  pending.section = section - 1;
  pending.dir = dir;
  pending.name = head.name;
  if (hard_links) written_at[JoinPath(dir, head.name)] = -1;  // never an entry's own file
  if (link.kind == kSymbolicLink) {
    pending.target = link.target;
    pending.utc_time = item.UtcTime;
    pending_links.push_back(std::move(pending));
    return;
  }
  const TEarlierEntries::TPlace place = earlier.Referred(link.reference);
  const TBackupSection& source = *catalogue->Section(place.section);
  if (place.written) {
    pending.symbolic = false;
    pending.source_section = place.section;
    pending.source_file = place.file;
    pending.source_dir = source.Path.empty() ? std::string("/") : std::string(source.Path);
    pending.source_name = source.GetFile(place.file).Name;
    pending.source_entry = link.reference;
    pending_links.push_back(std::move(pending));
    return;
  }
  // The file was not restored under its first name by this run: this name gets a copy of it.
  CopyLinkedFile(section - 1, dir, head.name, link.reference, place.section, place.file, stream,
                 entries);
}

void TRestoreEngine::TImpl::CopyLinkedFile(int32_t section, const std::string& dir,
                                           const std::string& name, int64_t reference,
                                           int32_t source_section, int32_t source_file,
                                           TArchiveReader& stream, TEntryReader& entries) {
  const TFileItem content = catalogue->Section(source_section)->GetFile(source_file);
  if (const TMissingVolume* volume =
          MissingVolumeIn(missing_volumes, reference, EntryEnd(reference, content))) {
    throw TSalvorError(
        Fill(Tr("TRestoreEngine", "o ficheiro que partilha %1"), MissingPartText(*volume)));
  }
  stream.Seek(reference);
  const TEntryHead source_head = entries.ReadHead();
  if (source_head.name != content.Name || !SafeName(content.Name)) {
    throw TLinkEntryError(
        Tr("TRestoreEngine", "a ligação não refere um ficheiro anterior deste arquivo"));
  }
  WriteEntry(OpenSectionDirectory(section, dir), name, content, stream, entries, source_head,
             nullptr);
  written = AddForDisplay(written, content.Size);
}

bool TRestoreEngine::TImpl::StillHolds(const TPendingLink& link) const {
  const auto it = written_at.find(JoinPath(link.source_dir, link.source_name));
  return it != written_at.end() && it->second == link.source_entry;
}

void TRestoreEngine::TImpl::CreateLinks(TArchiveReader& stream, TEntryReader& entries) {
  if (pending_links.empty() || !Running()) return;
  // The restored tree: the directories of the sections, where they were placed.
  std::vector<std::string> tree;
  for (int32_t i = 0; i < catalogue->SectionCount(); ++i) {
    const std::string path = catalogue->Section(i)->Path;
    tree.push_back(path.empty() ? std::string("/") : path);
  }
  view.SetStage(Tr("TRestoreEngine", "Criando ligações"));
  // The links made so far: a section directory of the archive, whose own name a restore in place
  // follows, is never reached through one of them.
  std::vector<std::string> made;
  auto through_made = [&made](const std::string& dir) {
    for (const std::string& link : made) {
      if (dir == link || (dir.size() > link.size() && dir.compare(0, link.size(), link) == 0 &&
                          dir[link.size()] == kPathSeparator)) {
        throw TLinkInPathError(link);
      }
    }
  };
  for (const TPendingLink& link : pending_links) {
    const std::string path = JoinPath(link.dir, link.name);
    view.SetCurrentFile(link.name);
    try {
      through_made(link.dir);
      if (!link.symbolic) through_made(link.source_dir);
      TSafeDirectory source;
      if (!link.symbolic) source = OpenDirectory(link.source_section, link.source_dir);
      const TSafeDirectory& dir = OpenSectionDirectory(link.section, link.dir);
      if (dir.IsDirectoryEntry(link.name)) {
        failed.push_back({path, Tr("TRestoreEngine", "a ligação substituiria uma pasta")});
        continue;
      }
      if (link.symbolic) {
        dir.MakeSymbolicLink(link.name, link.target);
        dir.SetEntryTime(link.name, link.utc_time);
        made.push_back(path);
        if (LinkPointsOutside(link.dir, link.target, tree)) ++outside_links;
        ++restored_files;
      } else if (StillHolds(link)) {
        dir.MakeHardLink(source, link.source_name, link.name);
        ++restored_files;
      } else {
        // Its file's name now holds something else (a later entry of the same name, in a hostile
        // archive): the link's name gets a copy of the entry it names instead (WriteEntry counts
        // it).
        CopyLinkedFile(link.section, link.dir, link.name, link.source_entry, link.source_section,
                       link.source_file, stream, entries);
      }
    } catch (const std::exception& e) {
      failed.push_back({path, ReasonText(e)});
    }
    view.ProcessEvents();
  }
  pending_links.clear();
}

}  // namespace salvor
