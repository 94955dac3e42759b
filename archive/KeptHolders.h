// Finds and opens the earlier sets that a 106 set's entries refer to: each set of its holder
// table is looked for beside the set itself, by the id in its manifest, and taken only when the
// manifest binds that id to an archive of the recorded length and catalogue digest. A set is
// opened when an entry first needs it and stays open while the reader lives; its volumes are
// read where they lie, never joined into a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/CatalogueReader.h"
#include "archive/HeldContents.h"
#include "archive/SetManifest.h"
#include "archive/TArchiveReader.h"
#include "archive/TEntryReader.h"

namespace salvor {

// The first volume of the set with this id and binding in directory, or "" when none is there.
// Throws TSalvorError when two sets there claim the id, or the manifest that claims it does not read
// (saying why).
std::string FindHolderSet(const std::string& directory, const THolderSet& holder);

// The manifest beside first_volume as it reads, without binding it to the archive (which reads
// the catalogue); nothing when there is none or it does not read.
std::optional<TSetManifest> ClaimedManifest(const std::string& first_volume);
// The set a manifest binds, as a holder table names it.
THolderSet HolderOf(const TSetManifest& manifest);
// True for the name of a volume file: BASE.ZPV or BASE.002 ... (not the companion files).
bool IsVolumeFileName(const std::string& name);
// The stream of a set's volumes (volume 1 first), read where they lie.
std::unique_ptr<TArchiveReader> OpenSetVolumes(const std::vector<std::string>& volumes);

// The set of this id and binding in directory, open, with its header and properties read.
// Throws TSalvorError naming the set when it is not there, not that set, or does not read.
std::unique_ptr<TArchiveReader> OpenHolderSet(const std::string& directory,
                                              const THolderSet& holder, TArchiveHeader& header);

// Reads an archive's header and its property block (not its sections). False when the file is
// not an archive; throws as ReadCatalogue for a damaged header.
bool ReadHeaderProperties(TArchiveReader& in, TArchiveHeader& header);

class TKeptHolders : public THolderSets {
 public:
  // first_volume: the set that refers to the others; holders: its holder table.
  TKeptHolders(const std::string& first_volume, std::vector<THolderSet> holders);
  ~TKeptHolders() override;
  TEntryReader& Entries(int32_t k) override;
  // The first volume of the k-th holder, or "" when it is not there (throws as FindHolderSet).
  std::string Where(int32_t k);

 private:
  struct TOpened {
    std::unique_ptr<TArchiveReader> stream;
    TArchiveHeader header;
    std::unique_ptr<TEntryReader> entries;
  };
  std::string directory_;
  std::vector<THolderSet> holders_;
  std::vector<std::unique_ptr<TOpened>> opened_;  // by k - 1
};

}  // namespace salvor
