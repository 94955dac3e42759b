// The manifest of an archive set, BASE.ZPM beside its first volume (docs/archive-format.md, "Set
// manifest"): the set's random id, the id of the definition that wrote it, when it completed (UTC),
// the label, the set's files by extension, and what binds it to its archive (the stream's length
// and the catalogue's digest). The run that writes a set writes its manifest and commits it with
// the volumes; whose a set is, which files it has and when it was made are read from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/HeldContents.h"
#include "crypto/PasswordKey.h"
#include "integrity/Checksum.h"

namespace salvor {

constexpr std::string_view kManifestExtension = "ZPM";
// Longest manifest read, in bytes: a set of 999 volumes, the longest label and the needs of an
// encrypted version that refers to thousands of sets fit in less.
constexpr int64_t kManifestMaxBytes = 1024 * 1024;

// An encrypted set's key, as its manifest carries it: the cost and salt of its password's key and
// the data key wrapped by it (kWrappedKeyBytes). Changing the password rewrites only this.
struct TSetKeyMaterial {
  TKdfParams kdf;
  std::string wrapped;
  bool operator==(const TSetKeyMaterial&) const = default;
};

struct TSetManifest {
  std::string set_id;         // 32 lowercase hexadecimal digits
  std::string definition_id;  // the same form; "" when the definition has none
  int64_t completed = 0;      // seconds since 1970, UTC
  std::string label;          // the definition's whole label (UTF-8)
  // The set's files, by extension after "BASE.": "ZPV", the volumes "002" ... in order, then
  // "ZPC", "ZPR" when the set has them, and "ZPM" last.
  std::vector<std::string> extensions;
  int64_t stream_length = 0;  // the archive's total length (its header's field)
  TDigest catalogue{};        // the catalogue's digest, as the check file has it
  // An encrypted set's key ("key" line); none for a set in the clear.
  std::optional<TSetKeyMaterial> key;
  // An encrypted set: the earlier sets its version needs ("needs" line, its holder table), so
  // that the history is kept and pruned without the key.
  std::vector<THolderSet> needs;
};

// A new random id: 128 bits as 32 lowercase hexadecimal digits.
std::string NewRandomId();
// True for an id of that form.
bool IsRandomId(std::string_view text);

// The manifest's bytes.
std::string EncodeSetManifest(const TSetManifest& manifest);
// The manifest in bytes, or nothing, with why set, for anything that is not exactly what
// EncodeSetManifest writes (hostile input: no allocation beyond the bytes' own length).
std::optional<TSetManifest> DecodeSetManifest(std::string_view bytes, std::string* why = nullptr);

// The extensions of a set: volumes 1..volume_count, then the check and recovery files when it has
// them, then the manifest.
std::vector<std::string> SetExtensions(int32_t volume_count, bool check, bool recovery);

// BASE.ZPM for the first volume BASE.ZPV (or for a base without extension).
std::string ManifestNameOf(const std::string& first_volume);

// What is known of the manifest beside a first volume.
enum class TManifestState {
  None,  // no BASE.ZPM: a set made before manifests
  Bad,   // one that does not read, or is another archive's: problem says why
  Good,
};
struct TManifestRead {
  TManifestState state = TManifestState::None;
  TSetManifest manifest;
  std::string problem;  // Portuguese, for Bad
};

// The manifest of name (BASE.ZPM), read and decoded without any binding; nothing, with why set,
// when it cannot be read or decoded. Never throws.
std::optional<TSetManifest> ReadManifestFile(const std::string& name, std::string* why = nullptr);

// Reads BASE.ZPM beside first_volume and binds it to that archive (its total length and its
// catalogue digest). Never throws.
TManifestRead ReadSetManifest(const std::string& first_volume);

// The catalogue digest and total length of the archive whose first volume is first_volume, as a
// manifest binds them; throws TSalvorError when its header cannot be read.
void ArchiveBinding(const std::string& first_volume, TDigest& catalogue, int64_t& total_length);

}  // namespace salvor
