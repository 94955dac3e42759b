// The check file BASE.ZPC beside an archive (docs/check-file.md): the archive's identity, the
// digest of each volume and, per entry, the digests of its stored bytes and of the file's
// content. Encoding, decoding (of hostile bytes: every count and length is checked against what
// is left before anything is sized from it), and where the file lies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "integrity/ArchiveIdentity.h"
#include "integrity/Checksum.h"
#include "platform/Errors.h"

namespace salvor {

constexpr std::string_view kCheckFileMagic = "ZPCK0001";
// Longest entry name the check file holds, in bytes.
constexpr int32_t kCheckNameMax = 4095;

struct TVolumeCheck {
  int64_t length = 0;
  TDigest digest{};  // as TVolumeHash gives it
};

struct TEntryCheck {
  int32_t section = 0;  // 0-based, in catalogue order
  std::string name;     // the program's text (UTF-8)
  TDigest stored{};     // the entry's bytes: its head and stored bytes (zero in a version-2 file)
  TDigest content{};    // the file's bytes as they were read during the backup
};

struct TCheckData {
  TArchiveIdentity identity;
  std::vector<TVolumeCheck> volumes;  // volume 1 first
  std::vector<TEntryCheck> entries;   // in catalogue order
};

// A check file that cannot be trusted: empty, cut short, damaged or another archive's.
class TCheckFileError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
};

// The file's bytes: version 1, or version 2 (entries compressed, without entry digests) for an
// archive of version 105.
std::string EncodeCheckFile(const TCheckData& data);
// Decodes bytes read from name (named in the errors); throws TCheckFileError.
TCheckData DecodeCheckFile(const std::string& bytes, const std::string& name);
// Reads and decodes name; a missing or unreadable file throws the file system's error.
TCheckData ReadCheckFile(const std::string& name);

// BASE.ZPC beside first_volume (BASE: its name without ".ZPV").
std::string CheckFileName(const std::string& first_volume);
// The copy kept of a diskette set's check file in the state folder: BASE-TAG.ZPC
// (integrity/StateCopies.h), TAG from the set's identity.
std::string StateCheckFileName(const std::string& first_volume, const TArchiveIdentity& identity);

// The check file found for an archive.
struct TFoundCheckFile {
  bool present = false;  // one that belongs to the archive was found and read
  TCheckData data;
  std::string file;               // where it was found
  bool catalogue_agrees = true;   // false: volume 1's identity changed since (MatchIdentity)
  std::string why;                // without one: why the one there was not used ("" none there)
  // Without one, for a diskette set: a copy in the state folder of another set of the label
  // with the same header (a set of the same length, or this one if volume 1's catalogue was
  // damaged since), said beside the structure-only line; not a problem in itself.
  std::string note;
};

// The check file of first_volume: the one beside it once MatchIdentity takes it (with the
// recovery file beside it as the set's other file); else, for a diskette set, the copy in the
// state folder whose identity is the one read from volume 1. A copy of another set there is
// passed over: it is not an error.
TFoundCheckFile FindCheckFile(const std::string& first_volume);

}  // namespace salvor
