// Listing a definition's backups in a destination from their manifests, headers and catalogues.
#include "history/ArchiveVersions.h"

#include <algorithm>
#include <map>
#include <set>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/SealedHeader.h"
#include "archive/SetKeys.h"
#include "archive/KeptHolders.h"
#include "archive/SetManifest.h"
#include "history/HistoryNames.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

bool IsVolumeExtension(const std::string& extension) {
  if (extension.size() != 3) return false;
  for (const char c : extension) {
    if (c < '0' || c > '9') return false;
  }
  return extension >= "002";
}

// The files an archive made without a manifest has of its own beside its volumes: nothing else
// of that base name (a user's LABEL.TXT) is ever taken for part of it.
bool IsArchiveCompanion(const std::string& extension) {
  return extension == "ZPC" || extension == "ZPR" || extension == kManifestExtension;
}

std::string VolumeOf(const std::string& base, int32_t k) {
  if (k == 1) return base + ".ZPV";
  std::string number = IntToText(k);
  while (number.size() < 3) number = "0" + number;
  return base + "." + number;
}

bool Owns(const TSetOwner& owner, const TSetManifest& manifest) {
  if (manifest.label != owner.label) return false;
  return owner.definition_id.empty() || manifest.definition_id.empty() ||
         manifest.definition_id == owner.definition_id;
}

bool SameCivilTime(const TCivilTime& a, const TCivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

// Whether volumes 1..count of version are there and hold length bytes in all; problem says what
// is wrong when they do not.
bool VolumesHold(TArchiveVersion& version, int32_t count, int64_t length) {
  int64_t held = 0;
  for (int32_t k = 1; k <= count; ++k) {
    const std::string volume = VolumeOf(version.base, k);
    if (!FileExists(volume) || IsSymbolicLink(volume)) {
      version.problem = Fill(Tr("ArchiveVersions", "falta o volume %1"), NameOf(volume));
      return false;
    }
    held += FileSizeOf(volume);
  }
  if (held != length) {
    version.problem = Tr("ArchiveVersions", "o tamanho dos volumes não é o da cópia");
    return false;
  }
  return true;
}

// An encrypted set seen through its clear header and manifest: whole when the manifest counts
// its volumes and they hold the set's length.
void InspectSealed(TArchiveVersion& version, const TSealedHeader& header,
                   int32_t manifest_volumes) {
  version.sealed_unread = true;
  if (!version.manifest) {
    version.problem = Tr("ArchiveVersions", "cópia cifrada sem manifesto");
    return;
  }
  if (manifest_volumes != header.volume_count) {
    version.problem = Tr("ArchiveVersions", "o manifesto não conta os volumes da cópia");
    return;
  }
  if (!VolumesHold(version, header.volume_count,
                   SealedLength(header.plain_length, header.chunk_bytes))) {
    return;
  }
  version.whole = true;
  version.problem.clear();
}

// Reads one set's header and catalogue: fills whole, problem and file_count. manifest_volumes:
// the count of volumes the manifest names (0 for a set without one). legacy_mark: for a dated
// set without a manifest whose label the header cannot hold whole, whether its first volume
// still has the time its dated name gives (the mark of the run that kept it).
void InspectVersion(TArchiveVersion& version, const std::string& label, int32_t manifest_volumes,
                    bool legacy_mark) {
  version.whole = false;
  version.file_count = 0;
  try {
    // An encrypted set is judged without its key when the key is not open (no password asked:
    // the history is listed and pruned without it).
    const std::optional<TSealedHeader> sealed = SealedHeaderOf(version.first_volume);
    if (sealed && !DataKeyOpen(sealed->key_id)) {
      InspectSealed(version, *sealed, manifest_volumes);
      return;
    }
    TArchiveReader in(version.first_volume);
    TMyBackup catalogue;
    TArchiveHeader header;
    bool read = false;
    try {
      read = ReadCatalogue(in, catalogue, header);
    } catch (const TMissingBaseError&) {
      // Its catalogue copies records of a set that is not there: the set itself is whole, and
      // what it needs is said with it (NeedsOf). Its files are not counted (the label was read
      // before the records).
      read = ReadHeaderProperties(in, header);
    }
    if (!read) {
      version.problem = Tr("ArchiveVersions", "não é uma cópia");
      return;
    }
    const TStoredLabel stored = StoredLabel(header.version, label);
    if (catalogue.Label != stored.label) {
      version.problem =
          Fill(Tr("ArchiveVersions", "cópia de outra definição (etiqueta %1)"), catalogue.Label);
      return;
    }
    if (!version.manifest && !version.newest && !stored.whole && !legacy_mark) {
      version.problem =
          Fill(Tr("ArchiveVersions",
                  "cópia sem manifesto cuja etiqueta não se lê inteira (%1): pode ser "
                  "de outra definição"),
               catalogue.Label);
      return;
    }
    if (version.manifest && manifest_volumes != header.volume_count) {
      version.problem = Tr("ArchiveVersions", "o manifesto não conta os volumes da cópia");
      return;
    }
    for (const auto& section : catalogue.Sections) version.file_count += section->FileCount;
    // An encrypted set's volumes hold the sealed stream: its length says what they hold.
    const int64_t expected =
        sealed ? SealedLength(sealed->plain_length, sealed->chunk_bytes) : header.total_length;
    if (!VolumesHold(version, header.volume_count, expected)) return;
    version.whole = true;
    version.problem.clear();
    // A numbered file beyond the count is no volume of this set.
    std::erase_if(version.files, [&](const std::string& file) {
      const std::string extension = ExtensionOf(file);
      return IsVolumeExtension(extension) && std::stoi(extension) > header.volume_count;
    });
  } catch (const TSalvorError& error) {
    version.problem = error.what();
  }
}

// The extensions present under each base name of dir that keep may name.
template <typename Keep>
std::map<std::string, std::set<std::string>> ExtensionsByBase(const std::string& dir,
                                                              const std::string& pattern,
                                                              Keep keep) {
  std::map<std::string, std::set<std::string>> bases;
  for (const TSearchEntry& entry : FindEntries(JoinPath(dir, pattern), false)) {
    const std::string base = BaseOf(entry.Name);
    if (keep(base)) bases[base].insert(ExtensionOf(entry.Name));
  }
  return bases;
}

TSetLook Look(const std::string& dir, const std::string& base_name,
              const std::set<std::string>& extensions, const TSetOwner& owner,
              const TCalendar& calendar) {
  TSetLook look;
  const bool has_first = extensions.count("ZPV") > 0;
  const bool has_volume = std::any_of(extensions.begin(), extensions.end(), IsVolumeExtension);
  if (!has_first && !has_volume) return look;  // companions alone are no set
  look.present = true;
  TArchiveVersion& version = look.version;
  version.base = JoinPath(dir, base_name);
  version.first_volume = version.base + ".ZPV";
  version.newest = base_name == owner.label;
  const auto dated = DatedBaseTime(base_name, owner.label);
  auto exists = [](const std::string& file) { return FileExists(file) || IsSymbolicLink(file); };

  TManifestRead read;
  if (has_first) read = ReadSetManifest(version.first_volume);
  int32_t manifest_volumes = 0;
  if (read.state == TManifestState::Good) {
    if (!Owns(owner, read.manifest)) {
      look.foreign = true;
      return look;
    }
    version.manifest = true;
    version.set_id = read.manifest.set_id;
    version.completed = read.manifest.completed;
    for (const std::string& extension : read.manifest.extensions) {
      if (extension == "ZPV" || IsVolumeExtension(extension)) ++manifest_volumes;
      const std::string file = version.base + "." + extension;
      if (exists(file)) version.files.push_back(file);
    }
  } else {
    // Made before manifests (or with one that does not read): the archive's own files alone.
    if (has_first) version.files.push_back(version.first_volume);
    for (const std::string& extension : extensions) {  // sorted: 002, 003 ..., then the letters
      if (IsVolumeExtension(extension)) version.files.push_back(version.base + "." + extension);
    }
    for (const std::string& extension : extensions) {
      if (IsArchiveCompanion(extension)) version.files.push_back(version.base + "." + extension);
    }
    if (version.newest) {
      try {
        version.completed = has_first ? FileUtcTime(version.first_volume) : 0;
      } catch (const TSalvorError&) {
        version.completed = 0;
      }
    } else if (dated) {
      version.completed = calendar.from_local(*dated);
    }
  }
  for (const auto& file : version.files) {
    if (FileExists(file)) version.bytes += FileSizeOf(file);
  }
  if (!has_first) {
    version.problem = Tr("ArchiveVersions", "falta o primeiro volume");
  } else if (read.state == TManifestState::Bad) {
    version.problem = read.problem;
  } else {
    bool legacy_mark = false;
    if (!version.manifest && dated) {
      try {
        legacy_mark = SameCivilTime(calendar.to_local(FileUtcTime(version.first_volume)), *dated);
      } catch (const TSalvorError&) {
        legacy_mark = false;  // InspectVersion says why the first volume does not read
      }
    }
    InspectVersion(version, owner.label, manifest_volumes, legacy_mark);
  }
  return look;
}

}  // namespace

bool BaseNameTaken(const std::string& dir, const std::string& base_name) {
  for (const TSearchEntry& entry : FindEntries(JoinPath(dir, base_name + ".*"), false)) {
    if (BaseOf(entry.Name) == base_name) return true;
  }
  return false;
}

TSetLook LookAtSet(const std::string& dir, const std::string& base_name, const TSetOwner& owner,
                   const TCalendar& calendar) {
  const auto bases = ExtensionsByBase(dir, base_name + ".*",
                                      [&](const std::string& base) { return base == base_name; });
  const auto found = bases.find(base_name);
  if (found == bases.end()) return {};
  return Look(dir, base_name, found->second, owner, calendar);
}

std::vector<TArchiveVersion> ListVersions(const std::string& dir, const TSetOwner& owner,
                                          const TCalendar& calendar) {
  const auto bases = ExtensionsByBase(dir, "*", [&](const std::string& base) {
    return base == owner.label || DatedBaseTime(base, owner.label).has_value();
  });
  std::vector<TArchiveVersion> versions;
  for (const auto& [base, extensions] : bases) {
    TSetLook look = Look(dir, base, extensions, owner, calendar);
    if (look.present && !look.foreign) versions.push_back(std::move(look.version));
  }
  // By the recorded time only: a dated name is local time and may repeat or go back.
  // Within one second: LABEL.ZPV first, then the later dated name (a set kept in a second whose
  // name was taken gets the next free one, so the later of two sets has the later name).
  std::stable_sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) {
    if (a.completed != b.completed) return a.completed > b.completed;
    if (a.newest != b.newest) return a.newest;
    return a.base > b.base;
  });
  return versions;
}

}  // namespace salvor
