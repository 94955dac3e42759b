// Listing a definition's backups in a destination from their headers and catalogues.
#include "history/ArchiveVersions.h"

#include <algorithm>
#include <map>

#include "archive/ArchiveFormat.h"
#include "history/HistoryNames.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "archive/CatalogueReader.h"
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

// A file that goes with an archive under its base name (three capitals or digits, not a volume
// number), such as a check file.
bool IsCompanionExtension(const std::string& extension) {
  if (extension.size() != 3 || extension == "ZPV" || extension == "TMP") return false;
  bool letter = false;
  for (const char c : extension) {
    if (c >= 'A' && c <= 'Z') {
      letter = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return letter;
}

std::string VolumeOf(const std::string& base, int32_t k) {
  if (k == 1) return base + ".ZPV";
  std::string number = IntToText(k);
  while (number.size() < 3) number = "0" + number;
  return base + "." + number;
}

// The files present under one base name, by extension.
struct TFound {
  bool first = false;
  std::vector<std::string> volumes;     // extensions 002 ..., sorted
  std::vector<std::string> companions;  // extensions
};

}  // namespace

std::vector<std::string> SetFilesOf(const std::string& dir, const std::string& base_name) {
  TFound found;
  for (const TSearchEntry& entry : FindEntries(JoinPath(dir, base_name + ".*"), false)) {
    if (BaseOf(entry.Name) != base_name) continue;
    const std::string extension = ExtensionOf(entry.Name);
    if (extension == "ZPV") {
      found.first = true;
    } else if (IsVolumeExtension(extension)) {
      found.volumes.push_back(extension);
    } else if (IsCompanionExtension(extension)) {
      found.companions.push_back(extension);
    }
  }
  const std::string base = JoinPath(dir, base_name);
  std::vector<std::string> files;
  if (found.first) files.push_back(base + ".ZPV");
  std::sort(found.volumes.begin(), found.volumes.end());
  for (const auto& extension : found.volumes) files.push_back(base + "." + extension);
  std::sort(found.companions.begin(), found.companions.end());
  for (const auto& extension : found.companions) files.push_back(base + "." + extension);
  return files;
}

void InspectVersion(TArchiveVersion& version, const std::string& label) {
  version.whole = false;
  version.file_count = 0;
  try {
    TArchiveReader in(version.first_volume);
    TMyBackup catalogue;
    TArchiveHeader header;
    if (!ReadCatalogue(in, catalogue, header)) {
      version.problem = T("não é uma cópia");
      return;
    }
    if (catalogue.Label != StoredLabel(header.version, label).label) {
      version.problem = T("cópia de outra definição (etiqueta ") + catalogue.Label + ")";
      return;
    }
    for (const auto& section : catalogue.Sections) version.file_count += section->FileCount;
    int64_t length = 0;
    for (int32_t k = 1; k <= header.volume_count; ++k) {
      const std::string volume = VolumeOf(version.base, k);
      if (!FileExists(volume) || IsSymbolicLink(volume)) {
        version.problem = T("falta o volume ") + NameOf(volume);
        return;
      }
      length += FileSizeOf(volume);
    }
    if (length != header.total_length) {
      version.problem = T("o tamanho dos volumes não é o da cópia");
      return;
    }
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

std::vector<TArchiveVersion> ListVersions(const std::string& dir, const std::string& label,
                                          const TCalendar& calendar) {
  std::map<std::string, TFound> bases;  // by base name
  for (const TSearchEntry& entry : FindEntries(JoinPath(dir, "*"), false)) {
    const std::string base = BaseOf(entry.Name), extension = ExtensionOf(entry.Name);
    if (base != label && !DatedBaseTime(base, label)) continue;
    TFound& found = bases[base];
    if (extension == "ZPV") {
      found.first = true;
    } else if (IsVolumeExtension(extension)) {
      found.volumes.push_back(extension);
    } else if (IsCompanionExtension(extension)) {
      found.companions.push_back(extension);
    }
  }
  std::vector<TArchiveVersion> versions;
  for (auto& [base, found] : bases) {
    if (!found.first && found.volumes.empty()) continue;  // companions alone are no set
    TArchiveVersion version;
    version.base = JoinPath(dir, base);
    version.first_volume = version.base + ".ZPV";
    version.newest = base == label;
    if (found.first) version.files.push_back(version.first_volume);
    std::sort(found.volumes.begin(), found.volumes.end());
    for (const auto& extension : found.volumes) version.files.push_back(version.base + "." + extension);
    for (const auto& extension : found.companions) {
      version.files.push_back(version.base + "." + extension);
    }
    for (const auto& file : version.files) version.bytes += FileSizeOf(file);
    if (version.newest) {
      version.completed = found.first ? FileUtcTime(version.first_volume) : 0;
    } else {
      version.completed = calendar.from_local(*DatedBaseTime(base, label));
    }
    if (found.first) {
      InspectVersion(version, label);
    } else {
      version.problem = T("falta o primeiro volume");
    }
    versions.push_back(std::move(version));
  }
  std::stable_sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) {
    if (a.newest != b.newest) return a.newest;
    return a.completed > b.completed;
  });
  return versions;
}

}  // namespace salvor
