// What identifies an archive set, and the one rule by which a check file or a recovery file is
// matched to the archive it lies beside (or that it was kept for). Both files record the
// archive's identity: its header fields and the digest of its catalogue. A file whose identity is
// the one read from the archive's first volume belongs to it. One whose identity differs only
// belongs when the set's other file, committed with it, records the very same identity: then
// the two files of the run agree and volume 1's head is what changed (damage to report and to
// repair). Anything else is another set's, or cannot be told from another set's, and is not used:
// two backups of the same length differ only in their catalogues, so header fields alone never
// tell them apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "integrity/Checksum.h"

namespace salvor {

// The header fields of an archive and the digest of its catalogue (every byte of it but the
// volume count, offsets 16 to 19).
struct TArchiveIdentity {
  int32_t version = 0;  // 102, 103 or 104
  std::string label;    // the 8 bytes at offset 8
  int32_t volume_count = 0;
  int64_t cat_size = 0;
  int64_t total_length = 0;
  TDigest catalogue{};
  bool operator==(const TArchiveIdentity&) const = default;
};

// The identity of the archive whose first volume is first_volume; throws TSalvorError when its
// header cannot be read.
TArchiveIdentity ReadArchiveIdentity(const std::string& first_volume);

struct TSealedHeader;
// The identity of an encrypted set, from its clear header: the inner archive version, no label,
// the header's length as CatSize, the whole set's length, the header's digest as the catalogue's.
TArchiveIdentity SealedIdentity(const TSealedHeader& header);

// Whether the archive whose first volume is first_volume was written to diskettes (the Options
// of its catalogue); false when they cannot be read.
bool IsDisketteArchive(const std::string& first_volume);

// Appends identity as the check and recovery files hold it: version (Int32), the label's 8
// bytes, volume count (Int32), CatSize and total length (Int64), the catalogue's digest.
void PutArchiveIdentity(std::string& out, const TArchiveIdentity& identity);

// 16 lowercase hex digits: the first 8 bytes of the XXH3-128 of the identity as
// PutArchiveIdentity writes it. Names the copies kept in the state folder.
std::string IdentityTag(const TArchiveIdentity& identity);

enum class TIdentityMatch {
  kSame,              // the archive's own
  kVolumeOneChanged,  // vouched for by the set's other file: volume 1's head changed since
  kForeign,           // another set's, or one that cannot be told from another set's
};

// How a file recording recorded stands to the archive. archive: the identity read from its first
// volume, nullptr when it cannot be read. other: the identity the set's other file records (the
// recovery file for a check file, the check file for a recovery file), read from beside the
// archive; nullptr when there is none.
TIdentityMatch MatchIdentity(const TArchiveIdentity& recorded, const TArchiveIdentity* archive,
                             const TArchiveIdentity* other);

// The refusal of a file that MatchIdentity found foreign: what names the file ("O ficheiro de
// verificação X"), and what follows says why it is not used. certain: volume 1 and the set's
// other file agree with each other (so the file is surely another set's); otherwise damage to
// volume 1's head cannot be ruled out.
std::string NotThisSetText(const std::string& what, bool certain);

// The identity of the archive whose first volume is first_volume, or nothing when volume 1 is
// missing or damaged (then only the set's other file can vouch for a check or recovery file).
// Throws the file system's error when volume 1 is there but cannot be read now (no permission,
// an I/O error): that says nothing of the set, and the check that wanted it fails with it.
std::optional<TArchiveIdentity> ArchiveIdentityIfReadable(const std::string& first_volume);

}  // namespace salvor
