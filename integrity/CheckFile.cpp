#include "integrity/CheckFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "compression/ZstdCodec.h"
#include "integrity/RecoveryFile.h"
#include "integrity/StateCopies.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

constexpr int32_t kCheckFileVersion = 1;
// Version 2, for the sets of archive version 105: the entries without their entry digests, as one
// zstd frame (a tree of many small files has a check file of a third the size).
constexpr int32_t kCheckFileVersion2 = 2;
// Each entry of version 2 expanded: section, name length and its content digest.
constexpr size_t kEntryFixed2 = 4 + 2 + 16;
// How many times its compressed length the entries of a version-2 file may expand to: each
// entry holds a digest of 16 bytes that does not compress, so a real file stays far below.
constexpr int64_t kMostExpansion = 400;
// Fixed part: magic, format version, archive version, label, count, CatSize, total, digest,
// block size, volume count.
constexpr size_t kFixedHead = 8 + 4 + 4 + 8 + 4 + 8 + 8 + 16 + 4 + 4;
constexpr size_t kVolumeRecord = 8 + 16;
constexpr size_t kEntryFixed = 4 + 2 + 16 + 16;

void PutDigest(std::string& out, const TDigest& digest) {
  out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Reads the check file's bytes front to back; running out is the file being cut short.
class TCursor {
 public:
  TCursor(const std::string& bytes, size_t end, const std::string& name)
      : bytes_(bytes), end_(end), name_(name) {}
  size_t Left() const { return end_ - at_; }
  [[noreturn]] void Damaged(const std::string& what) const {
    throw TCheckFileError(Fill(Tr("CheckFile", "O ficheiro de verificação %1 está danificado: %2."),
                               ShownText(name_), what));
  }
  const char* Take(size_t count) {
    if (count > Left()) Damaged(Tr("CheckFile", "termina antes do fim"));
    const char* p = bytes_.data() + at_;
    at_ += count;
    return p;
  }
  uint64_t Unsigned(size_t width) {
    const auto* p = reinterpret_cast<const uint8_t*>(Take(width));
    uint64_t value = 0;
    for (size_t i = width; i > 0; --i) value = (value << 8) | p[i - 1];
    return value;
  }
  int32_t Int32() { return static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
  int64_t Int64() { return static_cast<int64_t>(Unsigned(8)); }
  TDigest Digest() {
    TDigest digest;
    std::memcpy(digest.data(), Take(digest.size()), digest.size());
    return digest;
  }

 private:
  const std::string& bytes_;
  size_t end_;
  const std::string& name_;
  size_t at_ = 0;
};

}  // namespace

namespace {

// Appends one entry: its section, its name, its entry digest (version 1 only: with_stored) and
// its content digest.
void PutEntry(std::string& out, const TEntryCheck& entry, bool with_stored) {
  PutInt32(out, entry.section);
  const std::string name = entry.name.substr(0, kCheckNameMax);
  PutUInt16(out, static_cast<uint16_t>(name.size()));
  out += name;
  if (with_stored) PutDigest(out, entry.stored);
  PutDigest(out, entry.content);
}

// Reads count entries as PutEntry wrote them, to the cursor's end.
void ReadEntries(TCursor& in, int32_t count, bool with_stored, std::vector<TEntryCheck>& out) {
  out.resize(static_cast<size_t>(count));
  for (TEntryCheck& entry : out) {
    entry.section = in.Int32();
    if (entry.section < 0) in.Damaged(Tr("CheckFile", "secção negativa"));
    const auto length = static_cast<size_t>(in.Unsigned(2));
    if (length > static_cast<size_t>(kCheckNameMax)) {
      in.Damaged(Tr("CheckFile", "nome demasiado longo"));
    }
    entry.name.assign(in.Take(length), length);
    if (with_stored) entry.stored = in.Digest();
    entry.content = in.Digest();
  }
  if (in.Left() != 0) in.Damaged(Tr("CheckFile", "bytes a mais no fim"));
}

// Appends the entries of a version-2 file: their count, their expanded and compressed lengths,
// and the zstd frame.
void PutEntries2(std::string& out, const std::vector<TEntryCheck>& entries) {
  std::string block;
  for (const TEntryCheck& entry : entries) PutEntry(block, entry, false);
  std::string frame;
  TZstdCompressor zstd;
  const TZstdSink into = [&frame](const uint8_t* bytes, size_t count) {
    frame.append(reinterpret_cast<const char*>(bytes), count);
  };
  zstd.Begin(kZstdNormal, nullptr, static_cast<int64_t>(block.size()), 0);
  zstd.Feed(reinterpret_cast<const uint8_t*>(block.data()), block.size(), into);
  zstd.End(into);
  PutInt32(out, static_cast<int32_t>(entries.size()));
  PutInt64(out, static_cast<int64_t>(block.size()));
  PutInt64(out, static_cast<int64_t>(frame.size()));
  out += frame;
}

// The expanded entries of a version-2 file at the cursor, for count entries.
std::string TakeEntries2(TCursor& in, int32_t count) {
  const int64_t expanded = in.Int64();
  const int64_t compressed = in.Int64();
  if (compressed < 0 || static_cast<uint64_t>(compressed) > in.Left()) {
    in.Damaged(Tr("CheckFile", "termina antes do fim"));
  }
  const int64_t least = static_cast<int64_t>(count) * static_cast<int64_t>(kEntryFixed2);
  if (expanded < least || expanded > least + static_cast<int64_t>(count) * kCheckNameMax ||
      expanded > compressed * kMostExpansion + 65536) {
    in.Damaged(Tr("CheckFile", "número de ficheiros impossível"));
  }
  const char* frame = in.Take(static_cast<size_t>(compressed));
  std::string block;
  block.reserve(static_cast<size_t>(expanded));
  size_t at = 0;
  try {
    TZstdExpander().Expand(
        [&](uint8_t* buffer, size_t capacity) {
          const size_t n = std::min(capacity, static_cast<size_t>(compressed) - at);
          std::memcpy(buffer, frame + at, n);
          at += n;
          return n;
        },
        nullptr, expanded,
        [&block](const uint8_t* bytes, size_t n) {
          block.append(reinterpret_cast<const char*>(bytes), n);
        });
  } catch (const TZstdFrameError& error) {
    in.Damaged(Fill(Tr("CheckFile", "a lista de ficheiros não se lê (%1)"), error.what()));
  }
  if (static_cast<int64_t>(block.size()) != expanded) {
    in.Damaged(Tr("CheckFile", "a lista de ficheiros não tem o comprimento registado"));
  }
  return block;
}

}  // namespace

std::string EncodeCheckFile(const TCheckData& data) {
  const bool compressed = IsZstdVersion(data.identity.version);
  std::string out(kCheckFileMagic);
  PutInt32(out, compressed ? kCheckFileVersion2 : kCheckFileVersion);
  PutArchiveIdentity(out, data.identity);
  PutInt32(out, static_cast<int32_t>(kCheckBlockSize));
  PutInt32(out, static_cast<int32_t>(data.volumes.size()));
  for (const TVolumeCheck& volume : data.volumes) {
    PutInt64(out, volume.length);
    PutDigest(out, volume.digest);
  }
  if (compressed) {
    PutEntries2(out, data.entries);
  } else {
    PutInt32(out, static_cast<int32_t>(data.entries.size()));
    for (const TEntryCheck& entry : data.entries) PutEntry(out, entry, true);
  }
  PutDigest(out, DigestOf(out.data(), out.size()));
  return out;
}

TCheckData DecodeCheckFile(const std::string& bytes, const std::string& name) {
  if (bytes.empty()) {
    throw TCheckFileError(
        Fill(Tr("CheckFile", "O ficheiro de verificação %1 está vazio."), ShownText(name)));
  }
  const size_t digest_size = TDigest{}.size();
  if (bytes.size() < kFixedHead + 4 + digest_size ||
      bytes.compare(0, kCheckFileMagic.size(), kCheckFileMagic) != 0) {
    TCursor(bytes, 0, name).Damaged(Tr("CheckFile", "não é um ficheiro de verificação"));
  }
  const size_t body = bytes.size() - digest_size;
  TCursor tail(bytes, bytes.size(), name);
  tail.Take(body);
  if (DigestOf(bytes.data(), body) != tail.Digest()) {
    TCursor(bytes, 0, name)
        .Damaged(Tr("CheckFile", "o seu próprio código de verificação não confere"));
  }

  TCursor in(bytes, body, name);
  in.Take(kCheckFileMagic.size());
  const int32_t format = in.Int32();
  if (format != kCheckFileVersion && format != kCheckFileVersion2) {
    in.Damaged(Tr("CheckFile", "versão desconhecida"));
  }
  TCheckData data;
  TArchiveIdentity& id = data.identity;
  id.version = in.Int32();
  if (id.version != kArchiveVersion102 && !IsExtendedVersion(id.version)) {
    in.Damaged(Tr("CheckFile", "versão de arquivo desconhecida"));
  }
  id.label.assign(in.Take(8), 8);
  id.volume_count = in.Int32();
  id.cat_size = in.Int64();
  id.total_length = in.Int64();
  id.catalogue = in.Digest();
  if (in.Int32() != kCheckBlockSize) in.Damaged(Tr("CheckFile", "tamanho de bloco desconhecido"));
  const int32_t volumes = in.Int32();
  if (volumes < 1 || volumes != id.volume_count ||
      static_cast<size_t>(volumes) > in.Left() / kVolumeRecord) {
    in.Damaged(Tr("CheckFile", "número de volumes impossível"));
  }
  data.volumes.resize(static_cast<size_t>(volumes));
  for (TVolumeCheck& volume : data.volumes) {
    volume.length = in.Int64();
    if (volume.length < 0) in.Damaged(Tr("CheckFile", "tamanho de volume negativo"));
    volume.digest = in.Digest();
  }
  const int32_t entries = in.Int32();
  if (format == kCheckFileVersion2) {
    // Version 2 is only written for the sets of version 105.
    if (!IsZstdVersion(id.version) || entries < 0) {
      in.Damaged(Tr("CheckFile", "número de ficheiros impossível"));
    }
    const std::string block = TakeEntries2(in, entries);
    if (in.Left() != 0) in.Damaged(Tr("CheckFile", "bytes a mais no fim"));
    TCursor list(block, block.size(), name);
    ReadEntries(list, entries, false, data.entries);
    return data;
  }
  if (entries < 0 || static_cast<size_t>(entries) > in.Left() / kEntryFixed) {
    in.Damaged(Tr("CheckFile", "número de ficheiros impossível"));
  }
  ReadEntries(in, entries, true, data.entries);
  return data;
}

TCheckData ReadCheckFile(const std::string& name) {
  TByteFile file(name, TOpenMode::Read);
  const int64_t size = file.Size();
  // A check file of a set of the largest archives stays far below this.
  constexpr int64_t kLargest = int64_t{1} << 31;
  if (size > kLargest) TCursor(std::string(), 0, name).Damaged(Tr("CheckFile", "é grande demais"));
  std::string bytes(static_cast<size_t>(size), '\0');
  int64_t got = 0;
  while (got < size) {
    const int32_t n = file.Read(bytes.data() + got,
                                static_cast<int32_t>(std::min<int64_t>(size - got, 1 << 20)));
    if (n == 0) break;
    got += n;
  }
  bytes.resize(static_cast<size_t>(got));
  return DecodeCheckFile(bytes, name);
}

std::string CheckFileName(const std::string& first_volume) {
  return JoinPath(DirectoryOf(first_volume), SetBaseName(first_volume) + ".ZPC");
}

std::string StateCheckFileName(const std::string& first_volume, const TArchiveIdentity& identity) {
  return StateCopyName(first_volume, identity, "ZPC");
}

TFoundCheckFile FindCheckFile(const std::string& first_volume) {
  TFoundCheckFile found;
  std::optional<TArchiveIdentity> archive;
  try {
    archive = ArchiveIdentityIfReadable(first_volume);
  } catch (const TFileError& error) {
    // Volume 1 that cannot be read now says nothing of the check file: that error is the answer.
    found.why = ShownText(error.FileName()) + ": " + error.what();
    return found;
  }
  const std::string beside = CheckFileName(first_volume);
  if (FileExists(beside)) {
    try {
      TCheckData data = ReadCheckFile(beside);
      // The recovery file is read only when the archive does not settle it.
      TArchiveIdentity recovery;
      const bool same = archive && *archive == data.identity;
      const bool other = !same && ReadRecoveryIdentity(RecoveryFileName(first_volume), recovery);
      const TIdentityMatch match = MatchIdentity(data.identity, archive ? &*archive : nullptr,
                                                 other ? &recovery : nullptr);
      if (match != TIdentityMatch::kForeign) {
        found.present = true;
        found.data = std::move(data);
        found.file = beside;
        found.catalogue_agrees = match == TIdentityMatch::kSame;
        return found;
      }
      found.why =
          NotThisSetText(Fill(Tr("CheckFile", "O ficheiro de verificação %1"), ShownText(beside)),
                         archive && other && *archive == recovery);
    } catch (const TSalvorError& error) {
      found.why = error.what();
    }
  }
  // A diskette set's copy in the state folder: only the one of this very set.
  if (!archive || !IsDisketteArchive(first_volume)) return found;
  const std::string tagged = StateCheckFileName(first_volume, *archive);
  for (const std::string& name : {tagged, UntaggedStateCopyName(first_volume, "ZPC")}) {
    if (!FileExists(name)) continue;
    try {
      TCheckData data = ReadCheckFile(name);
      if (data.identity != *archive) continue;
      found.present = true;
      found.data = std::move(data);
      found.file = name;
      found.catalogue_agrees = true;
      found.why.clear();
      return found;
    } catch (const TSalvorError& error) {
      // This set's own copy that cannot be read is said; another set's is none of its business.
      if (name == tagged && found.why.empty()) found.why = error.what();
    }
  }
  for (const std::string& name : StateCopiesOf(first_volume, "ZPC")) {
    try {
      TArchiveIdentity header = ReadCheckFile(name).identity;
      header.catalogue = archive->catalogue;
      if (header != *archive) continue;
      found.note = Fill(Tr("CheckFile",
                           "o ficheiro de verificação %1 tem o comprimento desta cópia mas é "
                           "de outra com a mesma etiqueta, ou o catálogo do volume 1 foi "
                           "danificado desde então"),
                        ShownText(name));
      break;
    } catch (const TSalvorError&) {
      // Not readable: says nothing of this set.
    }
  }
  return found;
}

}  // namespace salvor
