/*
 * Builds, for listing, each link's target text keyed by section and file, reading each link
 * entry's head and stored bytes in catalogue order. A hard link shows the path of the content
 * entry its reference names. Archives of other versions get an empty map. A link that cannot be
 * read or checked simply has no target, and Of returns null for it.
 */
#include "archive/LinkTargets.h"

#include <exception>

#include "archive/ArchiveFormat.h"
#include "archive/LinkEntries.h"
#include "platform/FileSystem.h"
#include "archive/LinkEntryReader.h"
#include "archive/TEntryReader.h"

namespace salvor {

TLinkTargets::TLinkTargets(TArchiveReader& stream, const TMyBackup& catalogue, int32_t version) {
  if (!IsFullVersion(version)) return;
  // The content entries by DataPos, in catalogue order, for the hard links to name.
  std::unordered_map<int64_t, std::string> earlier;
  TEntryReader entries(stream, version);
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) {
    const TBackupSection& section = *catalogue.Section(s);
    for (int32_t f = 0; f < section.FileCount; ++f) {
      const TFileItem item = section.GetFile(f);
      // Every non-link item is recorded by its DataPos. emplace keeps the first path when two
      // items share a position.
      if (!IsLinkEntry(version, item.Compressed)) {
        earlier.emplace(item.DataPos, JoinPath(section.Path, item.Name));
        continue;
      }
      try {
        // The position is checked before seeking, and a head whose name differs from the
        // catalogue's is skipped, so a damaged record only loses its target.
        if (item.DataPos < 0 || item.DataPos >= stream.Size()) continue;
        stream.Seek(item.DataPos);
        const TEntryHead head = entries.ReadHead();
        if (head.name != item.Name) continue;
        const TLinkEntry link = ReadLinkEntry(stream, head, item);
        if (link.kind == kSymbolicLink) {
          targets_.emplace(Key(s, f), link.target);
        } else if (const auto it = earlier.find(link.reference); it != earlier.end()) {
          targets_.emplace(Key(s, f), it->second);
        }
      } catch (const std::exception&) {
        // cut short, or not a link that restores: shown without a target
      }
    }
  }
}

const std::string* TLinkTargets::Of(int32_t s, int32_t f) const {
  const auto it = targets_.find(Key(s, f));
  return it == targets_.end() ? nullptr : &it->second;
}

}  // namespace salvor
