#include "integrity/ArchiveIdentity.h"

#include <algorithm>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueDigest.h"
#include "archive/CatalogueReader.h"
#include "archive/SealedHeader.h"
#include "archive/TArchiveReader.h"
#include "archive/TArchiveWriter.h"
#include "archive/VolumeLayout.h"
#include "platform/Errors.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

bool KnownVersion(int32_t version) {
  return version == kArchiveVersion102 || IsExtendedVersion(version);
}

// Reads first_volume's header into header; throws TSalvorError when it is not an archive's.
void ReadHeaderOf(TArchiveReader& in, TArchiveHeader& header) {
  bool archive = false;
  try {
    archive = ReadArchiveHeader(in, header);
  } catch (const TFileError&) {
    throw TSalvorError(Tr("ArchiveIdentity", "Cabeçalho do arquivo truncado."));
  }
  if (!archive || !KnownVersion(header.version)) {
    throw TSalvorError(Tr("ArchiveIdentity", "O ficheiro não é um arquivo de seguranças."));
  }
}

}  // namespace

TArchiveIdentity ReadArchiveIdentity(const std::string& first_volume) {
  // An encrypted set is known by its clear header alone: no key is needed to check or repair it.
  if (const std::optional<TSealedHeader> sealed = SealedHeaderOf(first_volume)) {
    return SealedIdentity(*sealed);
  }
  TArchiveReader in(first_volume);
  TArchiveHeader header;
  ReadHeaderOf(in, header);
  TArchiveIdentity id;
  id.version = header.version;
  id.label = header.label_field;
  id.volume_count = header.volume_count;
  id.cat_size = header.cat_size;
  id.total_length = header.total_length;
  id.catalogue = CatalogueDigestOf(in, id.cat_size);
  return id;
}

TArchiveIdentity SealedIdentity(const TSealedHeader& header) {
  TArchiveIdentity id;
  id.version = header.inner_version;
  id.label = std::string(8, '\0');
  id.volume_count = header.volume_count;
  id.cat_size = kSealedHeaderBytes;
  id.total_length = SealedLength(header.plain_length, header.chunk_bytes);
  id.catalogue = SealedIdentityDigest(header);
  return id;
}

bool IsDisketteArchive(const std::string& first_volume) {
  try {
    // Encrypted sets are never written to diskettes.
    if (SealedHeaderOf(first_volume)) return false;
    TArchiveReader in(first_volume);
    TArchiveHeader header;
    ReadHeaderOf(in, header);
    const int32_t v = IsExtendedVersion(header.version) ? kArchiveVersion103 : kArchiveVersion102;
    in.ReadTextField(v);  // Title
    in.ReadTextField(v);  // Author
    in.ReadDouble();      // Date
    in.ReadTextField(v);  // Notes
    return VolumeLayoutOf(in.ReadInt32()).diskettes;
  } catch (const TSalvorError&) {
    return false;
  }
}

void PutArchiveIdentity(std::string& out, const TArchiveIdentity& id) {
  PutInt32(out, id.version);
  std::string label = id.label;
  label.resize(8, '\0');
  out += label;
  PutInt32(out, id.volume_count);
  PutInt64(out, id.cat_size);
  PutInt64(out, id.total_length);
  out.append(reinterpret_cast<const char*>(id.catalogue.data()), id.catalogue.size());
}

std::string IdentityTag(const TArchiveIdentity& identity) {
  std::string bytes;
  PutArchiveIdentity(bytes, identity);
  return DigestHex(DigestOf(bytes.data(), bytes.size())).substr(0, 16);
}

TIdentityMatch MatchIdentity(const TArchiveIdentity& recorded, const TArchiveIdentity* archive,
                             const TArchiveIdentity* other) {
  if (archive != nullptr && *archive == recorded) return TIdentityMatch::kSame;
  // Damage does not make two files of a run agree on a catalogue that is not theirs; a file of
  // another set, copied in alone, has no partner that agrees with it.
  if (other != nullptr && *other == recorded) return TIdentityMatch::kVolumeOneChanged;
  return TIdentityMatch::kForeign;
}

std::string NotThisSetText(const std::string& what, bool certain) {
  if (certain) {
    return Fill(Tr("ArchiveIdentity",
                   "%1 não pertence a esta cópia (o volume 1 e o outro ficheiro da cópia "
                   "concordam entre si, não com ele): não foi usado."),
                what);
  }
  return Fill(Tr("ArchiveIdentity",
                 "%1 não pertence a esta cópia, ou o início do volume 1 está danificado "
                 "(nenhum outro ficheiro da cópia diz qual dos dois): não foi usado."),
              what);
}

std::optional<TArchiveIdentity> ArchiveIdentityIfReadable(const std::string& first_volume) {
  try {
    return ReadArchiveIdentity(first_volume);
  } catch (const TFileError& error) {
    if (error.Code() != kErrFileNotFound && error.Code() != kErrReadBeyondEnd) throw;
  } catch (const TSalvorError&) {
    // Not an archive's head: damage.
  }
  return std::nullopt;
}

}  // namespace salvor
