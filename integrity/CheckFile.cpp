#include "integrity/CheckFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/TArchiveWriter.h"
#include "platform/Utf8.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "archive/CatalogueReader.h"
#include "archive/TArchiveReader.h"
#include "routines/ShownText.h"

namespace salvor {

namespace {

constexpr int32_t kCheckFileVersion = 1;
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
    throw TCheckFileError(T("O ficheiro de verificação ") + ShownText(name_) +
                          T(" está danificado: ") + what + ".");
  }
  const char* Take(size_t count) {
    if (count > Left()) Damaged("termina antes do fim");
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

void PutArchiveIdentity(std::string& out, const TArchiveIdentity& id) {
  PutInt32(out, id.version);
  std::string label = id.label;
  label.resize(8, '\0');
  out += label;
  PutInt32(out, id.volume_count);
  PutInt64(out, id.cat_size);
  PutInt64(out, id.total_length);
  PutDigest(out, id.catalogue);
}

std::string EncodeCheckFile(const TCheckData& data) {
  std::string out(kCheckFileMagic);
  PutInt32(out, kCheckFileVersion);
  PutArchiveIdentity(out, data.identity);
  PutInt32(out, static_cast<int32_t>(kCheckBlockSize));
  PutInt32(out, static_cast<int32_t>(data.volumes.size()));
  for (const TVolumeCheck& volume : data.volumes) {
    PutInt64(out, volume.length);
    PutDigest(out, volume.digest);
  }
  PutInt32(out, static_cast<int32_t>(data.entries.size()));
  for (const TEntryCheck& entry : data.entries) {
    PutInt32(out, entry.section);
    const std::string name = entry.name.substr(0, kCheckNameMax);
    PutUInt16(out, static_cast<uint16_t>(name.size()));
    out += name;
    PutDigest(out, entry.stored);
    PutDigest(out, entry.content);
  }
  PutDigest(out, DigestOf(out.data(), out.size()));
  return out;
}

TCheckData DecodeCheckFile(const std::string& bytes, const std::string& name) {
  if (bytes.empty()) {
    throw TCheckFileError(T("O ficheiro de verificação ") + ShownText(name) + T(" está vazio."));
  }
  const size_t digest_size = TDigest{}.size();
  if (bytes.size() < kFixedHead + 4 + digest_size ||
      bytes.compare(0, kCheckFileMagic.size(), kCheckFileMagic) != 0) {
    TCursor(bytes, 0, name).Damaged(T("não é um ficheiro de verificação"));
  }
  const size_t body = bytes.size() - digest_size;
  TCursor tail(bytes, bytes.size(), name);
  tail.Take(body);
  if (DigestOf(bytes.data(), body) != tail.Digest()) {
    TCursor(bytes, 0, name).Damaged(T("o seu próprio código de verificação não confere"));
  }

  TCursor in(bytes, body, name);
  in.Take(kCheckFileMagic.size());
  if (in.Int32() != kCheckFileVersion) in.Damaged(T("versão desconhecida"));
  TCheckData data;
  TArchiveIdentity& id = data.identity;
  id.version = in.Int32();
  if (id.version != kArchiveVersion102 && !IsExtendedVersion(id.version)) {
    in.Damaged(T("versão de arquivo desconhecida"));
  }
  id.label.assign(in.Take(8), 8);
  id.volume_count = in.Int32();
  id.cat_size = in.Int64();
  id.total_length = in.Int64();
  id.catalogue = in.Digest();
  if (in.Int32() != kCheckBlockSize) in.Damaged(T("tamanho de bloco desconhecido"));
  const int32_t volumes = in.Int32();
  if (volumes < 1 || static_cast<size_t>(volumes) > in.Left() / kVolumeRecord) {
    in.Damaged(T("número de volumes impossível"));
  }
  data.volumes.resize(static_cast<size_t>(volumes));
  for (TVolumeCheck& volume : data.volumes) {
    volume.length = in.Int64();
    if (volume.length < 0) in.Damaged(T("tamanho de volume negativo"));
    volume.digest = in.Digest();
  }
  const int32_t entries = in.Int32();
  if (entries < 0 || static_cast<size_t>(entries) > in.Left() / kEntryFixed) {
    in.Damaged(T("número de ficheiros impossível"));
  }
  data.entries.resize(static_cast<size_t>(entries));
  for (TEntryCheck& entry : data.entries) {
    entry.section = in.Int32();
    if (entry.section < 0) in.Damaged(T("secção negativa"));
    const auto length = static_cast<size_t>(in.Unsigned(2));
    if (length > static_cast<size_t>(kCheckNameMax)) in.Damaged(T("nome demasiado longo"));
    entry.name.assign(in.Take(length), length);
    entry.stored = in.Digest();
    entry.content = in.Digest();
  }
  if (in.Left() != 0) in.Damaged(T("bytes a mais no fim"));
  return data;
}

TCheckData ReadCheckFile(const std::string& name) {
  TByteFile file(name, TOpenMode::Read);
  const int64_t size = file.Size();
  // A check file of a set of the largest archives stays far below this.
  constexpr int64_t kLargest = int64_t{1} << 31;
  if (size > kLargest) TCursor(std::string(), 0, name).Damaged(T("é grande demais"));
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

TArchiveIdentity ReadArchiveIdentity(const std::string& first_volume) {
  TArchiveReader in(first_volume);
  TArchiveHeader header;
  bool archive = false;
  try {
    archive = ReadArchiveHeader(in, header);
  } catch (const TFileError&) {
    throw TSalvorError(T("Cabeçalho do arquivo truncado."));
  }
  if (!archive || (header.version != kArchiveVersion102 && !IsExtendedVersion(header.version))) {
    throw TSalvorError(T("O ficheiro não é um arquivo de seguranças."));
  }
  TArchiveIdentity id;
  id.version = header.version;
  id.label = header.label_field;
  id.volume_count = header.volume_count;
  id.cat_size = header.cat_size;
  id.total_length = header.total_length;
  if (id.cat_size < 20 || id.cat_size > in.Size()) {
    throw TSalvorError(T("Cabeçalho do arquivo truncado."));
  }
  TStreamHash hash;
  in.Seek(0);
  std::vector<char> buffer(1 << 16);
  int64_t at = 0;
  while (at < id.cat_size) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(id.cat_size - at, 1 << 16));
    in.Read(buffer.data(), n);
    HashWithoutVolumeCount(hash, at, buffer.data(), n);
    at += n;
  }
  id.catalogue = hash.Digest();
  return id;
}

bool CheckBelongs(const TCheckData& data, const TArchiveIdentity& identity,
                  const std::string& check_file) {
  TArchiveIdentity header = data.identity;
  header.catalogue = identity.catalogue;
  if (header == identity && static_cast<int32_t>(data.volumes.size()) == identity.volume_count) {
    return data.identity.catalogue == identity.catalogue;
  }
  throw TCheckFileError(T("O ficheiro de verificação ") + ShownText(check_file) +
                        T(" não pertence a esta cópia (ou o cabeçalho do volume 1 está danificado)."));
}

namespace {

std::string BaseName(const std::string& first_volume) {
  std::string name = NameOf(first_volume);
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".ZPV") name.resize(name.size() - 4);
  }
  return name;
}

}  // namespace

std::string CheckFileName(const std::string& first_volume) {
  return JoinPath(DirectoryOf(first_volume), BaseName(first_volume) + ".ZPC");
}

std::string StateCheckFileName(const std::string& first_volume) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string root = state != nullptr && state[0] == '/'
                               ? std::string(state)
                               : JoinPath(HomeDirectory(), ".local/state");
  return JoinPath(JoinPath(root, "salvor"), BaseName(first_volume) + ".ZPC");
}

bool FindCheckFile(const std::string& first_volume, TCheckData& data, std::string& why,
                   bool* catalogue_agrees) {
  why.clear();
  TArchiveIdentity identity;
  bool identified = false;
  for (const std::string& name : {CheckFileName(first_volume), StateCheckFileName(first_volume)}) {
    if (!FileExists(name)) continue;
    try {
      TCheckData found = ReadCheckFile(name);
      if (!identified) {
        identity = ReadArchiveIdentity(first_volume);
        identified = true;
      }
      const bool agrees = CheckBelongs(found, identity, name);
      if (catalogue_agrees != nullptr) *catalogue_agrees = agrees;
      data = std::move(found);
      why.clear();
      return true;
    } catch (const TSalvorError& error) {
      // The first reason is kept; a copy in the state folder may still belong.
      if (why.empty()) why = error.what();
    }
  }
  return false;
}

}  // namespace salvor
