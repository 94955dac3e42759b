// The contents and records of the kept versions, read from their catalogues.
#include "backup/ContentBase.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/KeptHolders.h"
#include "archive/LinkEntries.h"
#include "definitions/TBackupSection.h"
#include "definitions/TMyBackup.h"
#include "integrity/CheckFile.h"
#include "platform/FileSystem.h"

namespace salvor {

// The first sizeof(size_t) bytes of the digest, XORed with the size, form the hash.
size_t TContentBase::THash::operator()(const TKey& key) const {
  size_t h = 0;
  std::memcpy(&h, key.digest.data(), sizeof h);  // a cryptographic digest is already spread
  return h ^ static_cast<size_t>(key.size);
}

TContentBase::TContentBase(const std::vector<TArchiveVersion>& versions, bool checks_needed)
    : checks_needed_(checks_needed) {
  // Every set first, so that a set's holder table can name the older ones by their place.
  std::vector<const TArchiveVersion*> kept;
  for (const TArchiveVersion& version : versions) {
    // Versions that are not whole, have no manifest, or whose manifest cannot be claimed get no
    // index. Indexes therefore count only kept sets, with 0 the newest.
    if (!version.whole || !version.manifest) continue;
    const std::optional<TSetManifest> manifest = ClaimedManifest(version.first_volume);
    if (!manifest) continue;
    sets_.push_back(HolderOf(*manifest));
    std::vector<std::string> volumes;
    for (const std::string& file : version.files) {
      if (IsVolumeFileName(file)) volumes.push_back(file);
    }
    volumes_.push_back(std::move(volumes));
    kept.push_back(&version);
  }
  // The per-set tables are sized once all sets are known. A set that AddSet cannot read keeps
  // packed_ empty and copies_from_ -1.
  table_place_.assign(sets_.size(), 0);
  packed_.assign(sets_.size(), std::nullopt);
  copies_from_.assign(sets_.size(), -1);
  // Only the newest version's records say what the last run saw.
  for (size_t i = 0; i < kept.size(); ++i) AddSet(*kept[i], static_cast<int32_t>(i), i == 0);
}

bool TContentBase::AddSet(const TArchiveVersion& version, int32_t index, bool newest) {
  TMyBackup catalogue;
  TArchiveHeader header;
  try {
    const std::unique_ptr<TArchiveReader> in = OpenSetVolumes(volumes_[static_cast<size_t>(index)]);
    if (!ReadCatalogue(*in, catalogue, header) || !IsHoldingVersion(header.version)) {
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  packed_[static_cast<size_t>(index)] = header.properties.packed;
  if (header.properties.holders.empty()) {
    // A holder table that is empty means the set refers to no other. The latest such completion
    // time is kept.
    last_self_contained_ = std::max(last_self_contained_, version.completed);
  }
  if (header.properties.every_file_read) {
    last_every_file_read_ = std::max(last_every_file_read_, version.completed);
  }
  // Where each set of its holder table is among the base's sets (-1: not kept any more).
  std::vector<int32_t> holder_set;
  // Each holder entry is matched by equality against every kept set. When several match, the last
  // one found is taken.
  for (const THolderSet& holder : header.properties.holders) {
    int32_t found = -1;
    for (size_t i = 0; i < sets_.size(); ++i) {
      if (sets_[i] == holder) found = static_cast<int32_t>(i);
    }
    holder_set.push_back(found);
  }
  // The set whose records its catalogue copies, among the base's sets (-1: none kept).
  const std::optional<TPackedCatalogue>& packed = header.properties.packed;
  // packed->base counts holder entries from 1. A base of 0, or no packed catalogue, means the set
  // copies from itself. With base 1 and holder_set {3}, it copies from set 3; a base past the
  // table gives -1.
  copies_from_[static_cast<size_t>(index)] =
      !packed || packed->base == 0 ? index
      : static_cast<size_t>(packed->base) <= holder_set.size()
          ? holder_set[static_cast<size_t>(packed->base - 1)]
          : -1;
  // Only the newest set's check file is read, and only when checks are needed. An unreadable one
  // leaves checks empty, so no file gets a known check.
  std::vector<TEntryCheck> checks;
  if (newest && checks_needed_) {
    try {
      const TCheckData data = ReadCheckFile(CheckFileName(version.first_volume));
      checks = data.entries;
    } catch (const std::exception&) {
      checks.clear();
    }
  }
  size_t record = 0;
  const size_t records = header.contents.size();
  bool checks_agree = true;
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) {
    const TBackupSection& section = *catalogue.Section(s);
    // Catalogue files are paired by position with header.contents, section after section, and the
    // walk stops when the records run out.
    for (int32_t f = 0; f < section.FileCount && record < records; ++f, ++record) {
      const TFileItem item = section.GetFile(f);
      const TContentRecord& content = header.contents[record];
      // Link entries and files of size zero or less are not entered anywhere.
      if (IsLinkEntry(header.version, item.Compressed) || item.Size <= 0) continue;
      TBaseContent where;
      where.size = item.Size;
      where.digest = content.digest;
      where.holder_pos = content.holder_pos;
      // Holder 0 means this set holds the bytes itself. Holder k points to entry k-1 of the holder
      // table, and contents whose holder set is no longer kept are skipped.
      if (content.holder == 0) {
        where.set = index;
      } else {
        const size_t k = static_cast<size_t>(content.holder - 1);
        if (k >= holder_set.size() || holder_set[k] < 0) continue;
        where.set = holder_set[k];
      }
      // emplace keeps the first location for a digest and size. Since sets are added newest first,
      // the newest set's location wins.
      contents_.emplace(TKey{where.digest, where.size}, where);
      if (!newest) continue;
      TBaseFile file;
      file.content = where;
      file.state = content.state;
      if (!checks_needed_) {
        file.check_known = true;
      } else if (checks_agree && record < checks.size() && checks[record].name == item.Name &&
          checks[record].section == s) {
        file.check = checks[record].content;
        file.check_known = true;
      } else {
        checks_agree = false;
      }
      previous_.emplace(JoinPath(section.Path, item.Name), file);
    }
  }
  return true;
}

const TBaseFile* TContentBase::Previous(const std::string& path) const {
  const auto it = previous_.find(path);
  return it == previous_.end() ? nullptr : &it->second;
}

const TBaseContent* TContentBase::Find(const TContentDigest& digest, int64_t size) const {
  const auto it = contents_.find(TKey{digest, size});
  return it == contents_.end() ? nullptr : &it->second;
}

std::optional<std::pair<int32_t, TBaseCatalogue>> TContentBase::CopyBase() const {
  if (packed_.empty() || !packed_.front()) return std::nullopt;
  const TPackedCatalogue& newest = *packed_.front();
  // The newest version itself when packed alone, else its own base if that set is still kept.
  const int32_t set = copies_from_.front();
  if (set < 0) return std::nullopt;
  if (set != 0) {
    const std::optional<TPackedCatalogue>& base = packed_[static_cast<size_t>(set)];
    // The base must be packed alone, and the newest catalogue must be at most a quarter of its
    // size. With a base of 1000 bytes, 250 is accepted and 300 is refused, since 1200 > 1000.
    if (!base || base->base != 0 || newest.unpacked_length * 4 > base->unpacked_length) {
      return std::nullopt;
    }
  }
  try {
    const std::unique_ptr<TArchiveReader> in = OpenSetVolumes(volumes_[static_cast<size_t>(set)]);
    TArchiveHeader header;
    TBaseCatalogue base;
    if (!ReadHeaderProperties(*in, header)) return std::nullopt;
    ReadBaseCatalogue(*in, header, sets_[static_cast<size_t>(set)], base);
    return std::make_pair(set, std::move(base));
  } catch (const std::exception&) {
    return std::nullopt;  // packed alone: the next versions copy from this one
  }
}

// The first use of a set appends it to used_ and gives it the new table size as its place. Use(4),
// Use(1), Use(4) return 1, 2, 1.
int32_t TContentBase::Use(int32_t set) {
  int32_t& place = table_place_[static_cast<size_t>(set)];
  if (place == 0) {
    used_.push_back(sets_[static_cast<size_t>(set)]);
    place = static_cast<int32_t>(used_.size());
  }
  return place;
}

}  // namespace salvor
