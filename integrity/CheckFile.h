// The check file BASE.ZPC beside an archive (docs/check-file.md): the archive's identity, the
// digest of each volume and, per entry, the digests of its stored bytes and of the file's
// content. Encoding, decoding (of hostile bytes: every count and length is checked against what
// is left before anything is sized from it), and where the file lies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "integrity/Checksum.h"
#include "platform/Errors.h"

namespace salvor {

constexpr std::string_view kCheckFileMagic = "ZPCK0001";
// Longest entry name the check file holds, in bytes.
constexpr int32_t kCheckNameMax = 4095;

// What identifies an archive: its catalogue header and the digest of its catalogue (every byte of
// it but the volume count, offsets 16 to 19).
struct TArchiveIdentity {
  int32_t version = 0;  // 102 or 103
  std::string label;    // the 8 bytes at offset 8
  int32_t volume_count = 0;
  int64_t cat_size = 0;
  int64_t total_length = 0;
  TDigest catalogue{};
  bool operator==(const TArchiveIdentity&) const = default;
};

struct TVolumeCheck {
  int64_t length = 0;
  TDigest digest{};  // as TVolumeHash gives it
};

struct TEntryCheck {
  int32_t section = 0;  // 0-based, in catalogue order
  std::string name;     // the program's text (UTF-8)
  TDigest stored{};     // the entry's bytes: its head and its LZSS stream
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

std::string EncodeCheckFile(const TCheckData& data);
// Decodes bytes read from name (named in the errors); throws TCheckFileError.
TCheckData DecodeCheckFile(const std::string& bytes, const std::string& name);
// Reads and decodes name; a missing or unreadable file throws the file system's error.
TCheckData ReadCheckFile(const std::string& name);

// The identity of the archive whose first volume is first_volume; throws TSalvorError when its
// header cannot be read (then no check file can belong to it).
TArchiveIdentity ReadArchiveIdentity(const std::string& first_volume);
// Throws TCheckFileError naming check_file when data is not the check file of identity: its
// header fields differ. Returns whether the catalogue digests agree (false: a catalogue damaged
// since, or one of another run with the same header).
bool CheckBelongs(const TCheckData& data, const TArchiveIdentity& identity,
                  const std::string& check_file);

// Appends identity as the check and recovery files hold it: version (Int32), the label's 8
// bytes, volume count (Int32), CatSize and total length (Int64), the catalogue's digest.
void PutArchiveIdentity(std::string& out, const TArchiveIdentity& identity);

// BASE.ZPC beside first_volume (BASE: its name without ".ZPV").
std::string CheckFileName(const std::string& first_volume);
// The copy kept of a diskette set's check file: $XDG_STATE_HOME/salvor/BASE.ZPC, or
// ~/.local/state/salvor/BASE.ZPC.
std::string StateCheckFileName(const std::string& first_volume);

// The check file of first_volume, from beside it or else from the state folder, once it is known
// to belong to it (CheckBelongs; *catalogue_agrees gets what it returned). Returns false, with
// why set, when there is none ("" then) or none to trust.
bool FindCheckFile(const std::string& first_volume, TCheckData& data, std::string& why,
                   bool* catalogue_agrees = nullptr);

}  // namespace salvor
