// The earlier sets of a 106 set, found by their manifests.
#include "archive/KeptHolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "archive/SetManifest.h"
#include "archive/VolumeJoiner.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

namespace fs = std::filesystem;

// Sets are named by their id in 32 hex digits in the messages.
std::string SetName(const THolderSet& holder) { return SetIdHex(holder.set_id); }



}  // namespace

// symlink_status keeps a link named like a manifest from being followed. The size cap is checked
// before the whole file is read into memory; when file_size fails, its error result exceeds the
// cap and nothing is returned.
std::optional<TSetManifest> ClaimedManifest(const std::string& first_volume) {
  const fs::path manifest = ManifestNameOf(first_volume);
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(manifest, error)) ||
      fs::file_size(manifest, error) > static_cast<uintmax_t>(kManifestMaxBytes)) {
    return std::nullopt;
  }
  std::ifstream in(manifest, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeSetManifest(bytes);
}

// The binding a later set records for this one: the id turned to bytes, the stream length and the
// catalogue digest.
THolderSet HolderOf(const TSetManifest& manifest) {
  THolderSet set;
  set.set_id = SetIdBytes(manifest.set_id);
  set.stream_length = manifest.stream_length;
  set.catalogue = manifest.catalogue;
  return set;
}

// Exactly three characters must follow the last dot. "A.ZPV" and "A.002" pass, while "A.zpv",
// "A.ZPM" and "A.1234" do not.
bool IsVolumeFileName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4) return false;
  const std::string extension = name.substr(dot + 1);
  if (extension == "ZPV") return true;
  return std::all_of(extension.begin(), extension.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A single volume uses the one-file reader; several are read in the order given, as one stream.
std::unique_ptr<TArchiveReader> OpenSetVolumes(const std::vector<std::string>& volumes) {
  if (volumes.size() == 1) return std::make_unique<TArchiveReader>(volumes.front());
  return std::make_unique<TArchiveReader>(volumes);
}

// Every manifest in directory is taken as belonging to the BASE.ZPV beside it, and the id it
// claims is checked against the one sought. A directory that cannot be listed ends the scan
// quietly with no match.
std::string FindHolderSet(const std::string& directory, const THolderSet& holder) {
  const std::string id = SetIdHex(holder.set_id);
  std::vector<std::string> claimed;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    if (path.extension() != "." + std::string(kManifestExtension)) continue;
    fs::path first = path;
    first.replace_extension(".ZPV");
    const std::optional<TSetManifest> claimed_by = ClaimedManifest(first.string());
    if (!claimed_by || claimed_by->set_id != id) continue;
    claimed.push_back(first.string());
  }
  // Sorting makes the named pair and the choice independent of the order in which the directory
  // lists its files.
  std::sort(claimed.begin(), claimed.end());
  if (claimed.size() > 1) {
    throw TSalvorError(Fill(Tr("KeptHolders", "Dois conjuntos dizem ser o conjunto %1: %2 e %3."),
                            id, claimed[0], claimed[1]));
  }
  if (claimed.empty()) return std::string();
  // Unlike ClaimedManifest, ReadSetManifest reports a state. Only a Good manifest whose id, stream
  // length and catalogue digest all equal the recorded ones is accepted.
  const TManifestRead read = ReadSetManifest(claimed.front());
  // A manifest that claims the id but does not read is not taken for another set's: the user is
  // told why.
  if (read.state == TManifestState::Bad) throw TSalvorError(read.problem);
  // A set with the same id but another length or catalogue is not the recorded set, and gives ""
  // rather than an error.
  if (read.state != TManifestState::Good || read.manifest.set_id != id ||
      read.manifest.stream_length != holder.stream_length ||
      read.manifest.catalogue != holder.catalogue) {
    return std::string();
  }
  return claimed.front();
}

// The extended header fields are skipped in their stored order: title, author, a double, notes,
// options and volume size. Only zstd versions have a property block after them.
bool ReadHeaderProperties(TArchiveReader& in, TArchiveHeader& header) {
  if (!ReadArchiveHeader(in, header)) return false;
  if (!IsExtendedVersion(header.version)) return true;
  for (int i = 0; i < 2; ++i) in.ReadTextField(kArchiveVersion103);  // title, author
  in.ReadDouble();
  in.ReadTextField(kArchiveVersion103);  // notes
  in.ReadInt32();                        // options
  in.ReadInt32();                        // volume size
  if (IsZstdVersion(header.version)) header.properties = ReadSetProperties(in);
  return true;
}

TKeptHolders::TKeptHolders(const std::string& first_volume, std::vector<THolderSet> holders)
    : directory_(DirectoryOf(first_volume)), holders_(std::move(holders)) {
  // One slot per holder, in table order, empty until Entries first needs that set.
  opened_.resize(holders_.size());
}

TKeptHolders::~TKeptHolders() = default;

// k counts from 1, as a content record's holder does. Out of range gives "", where Entries throws.
std::string TKeptHolders::Where(int32_t k) {
  if (k < 1 || k > static_cast<int32_t>(holders_.size())) return std::string();
  return FindHolderSet(directory_, holders_[static_cast<size_t>(k - 1)]);
}

std::unique_ptr<TArchiveReader> OpenHolderSet(const std::string& directory,
                                              const THolderSet& holder, TArchiveHeader& header) {
  const std::string first = FindHolderSet(directory, holder);
  if (first.empty()) {
    throw TSalvorError(Fill(Tr("KeptHolders",
                               "o conjunto %1, que guarda o conteúdo, não foi encontrado em %2"),
                            SetName(holder), directory));
  }
  const std::optional<TSetManifest> manifest = ClaimedManifest(first);
  if (!manifest) {
    throw TSalvorError(Fill(Tr("KeptHolders", "o manifesto de %1 não se lê"), first));
  }
  // Counts the manifest's extensions that name volume files. If none counts, the loop below adds
  // nothing and only the first volume is opened.
  int32_t volumes = 0;
  for (const std::string& extension : manifest->extensions) {
    if (IsVolumeFileName("." + extension)) ++volumes;
  }
  std::unique_ptr<TArchiveReader> stream;
  try {
    std::vector<std::string> files{first};
    for (int32_t v = 2; v <= volumes; ++v) files.push_back(HardDiskVolumeName(first, v));
    stream = OpenSetVolumes(files);
    // The set is taken only when its header reads, its version is a zstd one, and its stream's
    // length equals the recorded length.
    if (!ReadHeaderProperties(*stream, header) || !IsZstdVersion(header.version) ||
        stream->SetLength() != holder.stream_length) {
      throw TSalvorError(Fill(Tr("KeptHolders", "%1 não é o conjunto que guarda o conteúdo"),
                              first));
    }
  } catch (const TFileError& e) {
    throw TSalvorError(Fill(Tr("KeptHolders", "o conjunto %1 não se lê (%2)"), first, e.what()));
  }
  return stream;
}

TEntryReader& TKeptHolders::Entries(int32_t k) {
  if (k < 1 || k > static_cast<int32_t>(holders_.size())) {
    throw TSalvorError(Fill(Tr("KeptHolders", "refere o conjunto %1 de uma tabela de %2"),
                            IntToText(k), IntToText(static_cast<int64_t>(holders_.size()))));
  }
  // Once opened, a set is reused; later calls return the same entry reader.
  std::unique_ptr<TOpened>& slot = opened_[static_cast<size_t>(k - 1)];
  if (slot) return *slot->entries;
  auto opened = std::make_unique<TOpened>();
  opened->stream = OpenHolderSet(directory_, holders_[static_cast<size_t>(k - 1)], opened->header);
  // The entry reader refers to the stream and to header.properties held in the same TOpened.
  // Moving the unique_ptr into the slot leaves their addresses unchanged.
  opened->entries = std::make_unique<TEntryReader>(*opened->stream, opened->header.version,
                                                   &opened->header.properties);
  slot = std::move(opened);
  return *slot->entries;
}

}  // namespace salvor
