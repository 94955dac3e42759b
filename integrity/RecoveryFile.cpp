/*
 * Computes the code's shape from a stream length and percentage, lays out the recovery file's
 * offsets from that shape, and writes and reads its header. Decoding reads the 88-byte fixed part
 * and checks each field in turn. It then reads the volume lengths and recomputes the shape from
 * their sum and the percentage. The stored shape and the file's size must match that exactly, so
 * no value from the file sizes anything before it is bounded. CheckRecoveryTable then hashes
 * header and table against their stored digest; the remaining functions read the file, name it,
 * and match its identity against the archive's.
 */
#include "integrity/RecoveryFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "archive/ArchiveFormat.h"
#include "integrity/StateCopies.h"
#include "platform/FileSystem.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// Written right after the magic; DecodeRecoveryHeader refuses a file with any other value here.
constexpr int32_t kRecoveryFileVersion = 1;
// Fixed part: magic, format version, archive version, label, count, CatSize, total, catalogue
// digest, block size, k, m, percentage, S, volume count.
constexpr int64_t kFixedHead = 8 + 4 + 4 + 8 + 4 + 8 + 8 + 16 + 4 + 4 + 4 + 4 + 8 + 4;
// Width of each digest in the table and of the table's own digest; the layout offsets count in
// units of it.
constexpr int64_t kDigestSize = 16;
// Longest stream a recovery file describes (far beyond any archive): keeps every offset of the
// file within 64 bits.
constexpr int64_t kLongestStream = int64_t{1} << 50;

// m for k data blocks: ceil(k * percent / 100) plus two, computed in 64 bits so the product cannot
// overflow; e.g. k = 200 at 10% gives 20 + 2 = 22.
int32_t ParityFor(int32_t data, int32_t percent) {
  return static_cast<int32_t>((int64_t{data} * percent + 99) / 100) + 2;
}

// Throws TRecoveryFileError naming the file and what is wrong with it; every refusal of a damaged
// header goes through here.
[[noreturn]] void Damaged(const std::string& name, const std::string& what) {
  throw TRecoveryFileError(
      Fill(Tr("RecoveryFile", "O ficheiro de recuperação %1 está danificado: %2."), ShownText(name),
           what));
}

// Reads width bytes as an unsigned little-endian number: the loop starts at the last byte, so p[0]
// ends up least significant.
uint64_t Number(const char* p, size_t width) {
  uint64_t value = 0;
  for (size_t i = width; i > 0; --i) value = (value << 8) | static_cast<uint8_t>(p[i - 1]);
  return value;
}

}  // namespace

// Worked example, 1000 blocks at 10%: the loop stops at k = 230 (m = 23 + 2, 255 in all; 231 would
// need 257), so S = ceil(1000 / 230) = 5, then k = ceil(1000 / 5) = 200 and m = 22. Out-of-range
// percentages are clamped, not refused.
TRecoveryShape RecoveryShapeFor(int64_t length, int32_t percent) {
  percent = std::clamp(percent, 1, 100);
  TRecoveryShape shape;
  // An empty stream still counts as one all-padding block, so S and k are never zero.
  shape.blocks = std::max<int64_t>(1, (length + kRecoveryBlockSize - 1) / kRecoveryBlockSize);
  int32_t data = kRecoveryStripeMax - 1;
  while (data > 1 && data + ParityFor(data, percent) > kRecoveryStripeMax) --data;
  // As many stripes as the longest stripe needs, then stripes as short as they may be: the last
  // position of a stripe is never mostly beyond the stream.
  shape.stripes = (shape.blocks + data - 1) / data;
  // Recomputing k from S evens the stripes out; at 100% the loop has stopped at k = 126, since 126
  // + 128 = 255.
  shape.data = static_cast<int32_t>((shape.blocks + shape.stripes - 1) / shape.stripes);
  shape.parity = ParityFor(shape.data, percent);
  return shape;
}

// Sum of the volume lengths; after decoding it is at most 2^50, because the decoder refuses any
// larger sum.
int64_t TRecoveryHeader::StreamLength() const {
  int64_t total = 0;
  for (const int64_t length : volumes) total += length;
  return total;
}

// The fixed part plus eight bytes per volume length; e.g. two volumes give 88 + 16 = 104.
int64_t TRecoveryHeader::HeaderSize() const {
  return kFixedHead + 8 * static_cast<int64_t>(volumes.size());
}

int64_t TRecoveryHeader::TableDigestOffset() const {
  // The table holds S rows of k + m digests of 16 bytes each, and it starts directly after the
  // header.
  return TableOffset() + shape.stripes * (shape.data + shape.parity) * kDigestSize;
}

int64_t TRecoveryHeader::ParityOffset() const { return TableDigestOffset() + kDigestSize; }

// Parity for every stripe, m blocks of block_size each, follows the table digest; for 300000 bytes
// at 10% (k = 74, m = 10, S = 1) this gives 104 + 1344 + 16 + 40960 = 42424 bytes.
int64_t TRecoveryHeader::FileSize() const {
  return ParityOffset() + shape.stripes * shape.parity * int64_t{shape.block_size};
}

// Fields follow in the order DecodeRecoveryHeader reads them; N is not written, because the
// decoder recomputes it from the volume lengths.
std::string EncodeRecoveryHeader(const TRecoveryHeader& header) {
  std::string out(kRecoveryFileMagic);
  PutInt32(out, kRecoveryFileVersion);
  PutArchiveIdentity(out, header.identity);
  PutInt32(out, header.shape.block_size);
  PutInt32(out, header.shape.data);
  PutInt32(out, header.shape.parity);
  PutInt32(out, header.percent);
  PutInt64(out, header.shape.stripes);
  PutInt32(out, static_cast<int32_t>(header.volumes.size()));
  for (const int64_t length : header.volumes) PutInt64(out, length);
  return out;
}

TRecoveryHeader DecodeRecoveryHeader(const TReadAt& read, int64_t file_size,
                                     const std::string& name) {
  // An empty file gets its own message, distinct from one that is merely cut short.
  if (file_size <= 0) {
    throw TRecoveryFileError(
        Fill(Tr("RecoveryFile", "O ficheiro de recuperação %1 está vazio."), ShownText(name)));
  }
  if (file_size < kFixedHead) Damaged(name, Tr("RecoveryFile", "termina antes do fim"));
  // Only the fixed part is read first; the volume lengths are read once their count has been
  // bounded.
  std::string fixed(static_cast<size_t>(kFixedHead), '\0');
  read(0, fixed.data(), fixed.size());
  if (fixed.compare(0, kRecoveryFileMagic.size(), kRecoveryFileMagic) != 0) {
    Damaged(name, Tr("RecoveryFile", "não é um ficheiro de recuperação"));
  }
  size_t at = kRecoveryFileMagic.size();
  auto take = [&](size_t width) {
    const uint64_t value = Number(fixed.data() + at, width);
    at += width;
    return value;
  };
  // Goes through uint32, so a field with its top bit set comes back negative, and the range checks
  // below then refuse it.
  auto int32 = [&] { return static_cast<int32_t>(static_cast<uint32_t>(take(4))); };
  auto int64 = [&] { return static_cast<int64_t>(take(8)); };
  if (int32() != kRecoveryFileVersion) Damaged(name, Tr("RecoveryFile", "versão desconhecida"));
  TRecoveryHeader header;
  TArchiveIdentity& id = header.identity;
  id.version = int32();
  if (id.version != kArchiveVersion102 && !IsExtendedVersion(id.version)) {
    Damaged(name, Tr("RecoveryFile", "versão de arquivo desconhecida"));
  }
  // The label is taken as eight raw bytes, NULs included.
  id.label.assign(fixed.data() + at, 8);
  at += 8;
  id.volume_count = int32();
  id.cat_size = int64();
  id.total_length = int64();
  std::memcpy(id.catalogue.data(), fixed.data() + at, id.catalogue.size());
  at += id.catalogue.size();
  header.shape.block_size = int32();
  header.shape.data = int32();
  header.shape.parity = int32();
  header.percent = int32();
  header.shape.stripes = int64();
  const int32_t volumes = int32();
  if (header.shape.block_size != kRecoveryBlockSize)
    Damaged(name, Tr("RecoveryFile", "tamanho de bloco desconhecido"));
  if (header.percent < 1 || header.percent > 100)
    Damaged(name, Tr("RecoveryFile", "percentagem impossível"));
  // The count must equal the identity's volume count and fit in the bytes after the fixed part, so
  // a hostile count cannot size a huge buffer: a 42424-byte file allows at most 5292.
  if (volumes < 1 || volumes != id.volume_count || volumes > (file_size - kFixedHead) / 8) {
    Damaged(name, Tr("RecoveryFile", "número de volumes impossível"));
  }
  std::string lengths(static_cast<size_t>(volumes) * 8, '\0');
  read(kFixedHead, lengths.data(), lengths.size());
  int64_t total = 0;
  header.volumes.reserve(static_cast<size_t>(volumes));
  for (int32_t v = 0; v < volumes; ++v) {
    const auto length = static_cast<int64_t>(Number(lengths.data() + 8 * v, 8));
    // Written as a subtraction so the running sum cannot overflow: a huge or negative length is
    // refused before it is added.
    if (length < 0 || length > kLongestStream - total)
      Damaged(name, Tr("RecoveryFile", "tamanho de volume impossível"));
    total += length;
    header.volumes.push_back(length);
  }
  // The shape follows from the stream's length and the percentage: any other is not ours.
  TRecoveryShape expected = RecoveryShapeFor(total, header.percent);
  if (expected.data != header.shape.data || expected.parity != header.shape.parity ||
      expected.stripes != header.shape.stripes) {
    Damaged(name, Tr("RecoveryFile", "forma do código impossível"));
  }
  // N is not stored, so it is taken from the recomputed shape. FileSize is only computed after the
  // shape check, which keeps its products within 64 bits.
  header.shape.blocks = expected.blocks;
  // Short and long files both fail here, each with its own message.
  if (header.FileSize() != file_size) {
    Damaged(name, header.FileSize() > file_size ? Tr("RecoveryFile", "termina antes do fim")
                                                : Tr("RecoveryFile", "bytes a mais no fim"));
  }
  return header;
}

// Hashes everything before the table digest, header included, in 64 KiB pieces, so memory stays
// fixed however many stripes there are. The result is compared with the 16 bytes stored right
// after.
void CheckRecoveryTable(const TRecoveryHeader& header, const TReadAt& read,
                        const std::string& name) {
  TStreamHash hash;
  std::vector<char> buffer(1 << 16);
  const int64_t end = header.TableDigestOffset();
  for (int64_t at = 0; at < end;) {
    const auto n = static_cast<size_t>(std::min<int64_t>(end - at, static_cast<int64_t>(buffer.size())));
    read(at, buffer.data(), n);
    hash.Update(buffer.data(), n);
    at += static_cast<int64_t>(n);
  }
  TDigest stored;
  read(end, reinterpret_cast<char*>(stored.data()), stored.size());
  if (hash.Digest() != stored)
    Damaged(name, Tr("RecoveryFile", "o seu próprio código de verificação não confere"));
}

TRecoveryReader::TRecoveryReader(const std::string& name)
    : name_(name), file_(name, TOpenMode::Read) {}

// Any file error from seeking or reading is rethrown as TRecoveryFileError naming this file, so
// callers see one kind of failure; count is narrowed to int32 for ReadExact.
void TRecoveryReader::Read(int64_t offset, char* bytes, size_t count) {
  try {
    file_.Seek(offset);
    file_.ReadExact(bytes, static_cast<int32_t>(count));
  } catch (const TFileError&) {
    throw TRecoveryFileError(Fill(
        Tr("RecoveryFile", "O ficheiro de recuperação %1 não pode ser lido."), ShownText(name_)));
  }
}

// Returns false for a missing file and for any TSalvorError while opening or decoding; identity is
// assigned only on success.
bool ReadRecoveryIdentity(const std::string& name, TArchiveIdentity& identity) {
  if (!FileExists(name)) return false;
  try {
    TRecoveryReader source(name);
    identity = DecodeRecoveryHeader(source.Reader(), source.Size(), name).identity;
    return true;
  } catch (const TSalvorError&) {
    return false;
  }
}

TIdentityMatch MatchRecoveryFile(const TRecoveryHeader& header, const std::string& first_volume,
                                 const std::string& name) {
  // Volume 1 missing or damaged: only the check file can vouch. One that cannot be read now
  // throws: nothing can be said.
  const std::optional<TArchiveIdentity> archive = ArchiveIdentityIfReadable(first_volume);
  // Stays empty when there is no check file or it is damaged; MatchIdentity then gets a null
  // pointer for it.
  std::optional<TArchiveIdentity> check;
  try {
    const std::string check_name = CheckFileName(first_volume);
    if (FileExists(check_name)) check = ReadCheckFile(check_name).identity;
  } catch (const TFileError& error) {
    // Only a read past the end of the check file is swallowed here; any other file error
    // propagates to the caller.
    if (error.Code() != kErrReadBeyondEnd) throw;
  } catch (const TSalvorError&) {
    // A damaged check file vouches for nothing.
  }
  const TIdentityMatch match = MatchIdentity(header.identity, archive ? &*archive : nullptr,
                                             check ? &*check : nullptr);
  // The message's second argument is true only when the archive's and the check file's identities
  // were both read and agree.
  if (match == TIdentityMatch::kForeign) {
    throw TRecoveryFileError(
        NotThisSetText(Fill(Tr("RecoveryFile", "O ficheiro de recuperação %1"), ShownText(name)),
                       archive && check && *archive == *check));
  }
  return match;
}

std::string RecoveryFileName(const std::string& first_volume) {
  // The check file's name with its last character replaced by 'R'.
  std::string name = CheckFileName(first_volume);
  name.back() = 'R';
  return name;
}

std::string StateRecoveryFileName(const std::string& first_volume,
                                  const TArchiveIdentity& identity) {
  return StateCopyName(first_volume, identity, "ZPR");
}

}  // namespace salvor
