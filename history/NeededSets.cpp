// The earlier sets that the versions which stay refer to.
#include "history/NeededSets.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/HeldContents.h"
#include "archive/KeptHolders.h"
#include "archive/SealedHeader.h"
#include "archive/SetManifest.h"
#include "history/DefinitionHistory.h"
#include "routines/TRunMeter.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// The holder table of a version; nothing when it cannot be read.
std::optional<std::vector<THolderSet>> HoldersOf(const TArchiveVersion& version) {
  // Any exception while reading the manifest or the volumes becomes an empty result, so callers
  // handle a table that fails to read the same way as one that is absent.
  try {
    // An encrypted set says what it needs in its manifest, read without its key.
    if (SealedHeaderOf(version.first_volume)) {
      const std::optional<TSetManifest> manifest = ClaimedManifest(version.first_volume);
      // Returns nothing both when the manifest does not parse and when it parses but carries no
      // key.
      if (!manifest || !manifest->key) return std::nullopt;
      return manifest->needs;
    }
    // Only files with volume names go to the reader; the version's other files are left out of the
    // header read.
    std::vector<std::string> volumes;
    for (const std::string& file : version.files) {
      if (IsVolumeFileName(file)) volumes.push_back(file);
    }
    const std::unique_ptr<TArchiveReader> in = OpenSetVolumes(volumes);
    TArchiveHeader header;
    if (!ReadHeaderProperties(*in, header)) return std::nullopt;
    return header.properties.holders;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The version's identity as a holder table names it; nothing without a manifest that reads.
std::optional<THolderSet> IdentityOf(const TArchiveVersion& version) {
  // Identity comes only from the manifest, so a version whose manifest does not read can never
  // match a holder and is never reported as needed.
  const std::optional<TSetManifest> manifest = ClaimedManifest(version.first_volume);
  if (!manifest) return std::nullopt;
  return HolderOf(*manifest);
}

}  // namespace

std::vector<size_t> NeededVersions(const std::vector<TArchiveVersion>& versions,
                                   const std::vector<size_t>& staying,
                                   const std::vector<size_t>& candidates, std::string* why) {
  // Only candidates get an identity; every other entry stays empty, so no non-candidate can be
  // matched as needed.
  std::vector<std::optional<THolderSet>> identity(versions.size());
  for (const size_t i : candidates) identity[i] = IdentityOf(versions[i]);
  std::vector<size_t> needed;
  // The worklist starts with the staying versions, and each candidate found needed is pushed so
  // that its own holders are read too. For example, with staying {0} and candidates {2,3}, where
  // 0's table names 2 and 2's table names 3, the result is {2,3}.
  std::vector<size_t> to_read = staying;
  std::vector<bool> read(versions.size(), false);
  while (!to_read.empty()) {
    const size_t i = to_read.back();
    to_read.pop_back();
    // Skipping versions already read stops a second read when two versions need the same
    // candidate, and it ends the loop even if tables refer to each other in a circle.
    if (read[i]) continue;
    read[i] = true;
    // Only a set without history (a whole archive) refers to nothing: its header says so.
    const std::optional<std::vector<THolderSet>> holders = HoldersOf(versions[i]);
    if (!holders) {
      if (!versions[i].whole) continue;  // left alone anyway; a whole one must read
      if (why != nullptr) {
        *why = Fill(Tr("NeededSets", "a tabela de conjuntos de %1 não se lê: nenhuma cópia "
                                     "anterior foi apagada"),
                    versions[i].first_volume);
      }
      // Returning every candidate means the caller keeps all of them.
      return candidates;
    }
    for (const THolderSet& holder : *holders) {
      for (const size_t c : candidates) {
        // The check on needed means each candidate is pushed at most once, even if several tables
        // name it.
        if (identity[c] && *identity[c] == holder &&
            std::find(needed.begin(), needed.end(), c) == needed.end()) {
          needed.push_back(c);
          to_read.push_back(c);
        }
      }
    }
  }
  // The traversal is last-in-first-out, so its order depends on the tables; sorting gives
  // ascending indexes.
  std::sort(needed.begin(), needed.end());
  return needed;
}

TVersionNeeds NeedsOf(const std::vector<TArchiveVersion>& versions, size_t i) {
  TVersionNeeds needs;
  const std::optional<std::vector<THolderSet>> holders = HoldersOf(versions[i]);
  // An unreadable table gives no sets and missing 0, so NeedsText returns an empty string.
  if (!holders) return needs;
  std::vector<std::optional<THolderSet>> identity(versions.size());
  // Only whole versions other than i can be matched; the loop does nothing when the table is
  // empty.
  for (size_t c = 0; c < versions.size() && !holders->empty(); ++c) {
    if (c != i && versions[c].whole) identity[c] = IdentityOf(versions[c]);
  }
  for (const THolderSet& holder : *holders) {
    bool found = false;
    // The first matching index wins, and each holder adds either one index or one missing, so sets
    // plus missing equals the table's size.
    for (size_t c = 0; c < versions.size() && !found; ++c) {
      if (identity[c] && *identity[c] == holder) {
        needs.sets.push_back(c);
        found = true;
      }
    }
    if (!found) ++needs.missing;
  }
  return needs;
}

std::string NeedsText(const std::vector<TArchiveVersion>& versions, size_t i) {
  const TVersionNeeds needs = NeedsOf(versions, i);
  if (needs.sets.empty() && needs.missing == 0) return std::string();
  std::string text = Fill(Tr("NeededSets", "novos: %1"), MegabytesText(versions[i].bytes));
  std::string dates;
  for (const size_t c : needs.sets) {
    if (!dates.empty()) dates += ", ";
    const TCivilTime t = SystemLocalTime(versions[c].completed);
    // The timestamp has 19 characters, so 40 bytes leaves room; snprintf would truncate rather
    // than overflow.
    char when[40];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    dates += when;
  }
  if (!dates.empty()) text += Fill(Tr("NeededSets", "; precisa de: %1"), dates);
  if (needs.missing > 0) {
    text += Fill(Tr("NeededSets", "; faltam %1 cópias de que precisa: os ficheiros guardados "
                                  "nelas não se repõem"),
                 IntToText(needs.missing));
  }
  return text;
}

}  // namespace salvor
