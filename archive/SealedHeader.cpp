// The clear header of an encrypted set: its bytes, read strictly.
#include "archive/SealedHeader.h"

#include <sodium.h>

#include <algorithm>

#include "archive/ArchiveFormat.h"
#include "crypto/SecretBytes.h"
#include "platform/Errors.h"
#include "platform/TByteFile.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// No set holds a stream longer than this (a pebibyte): a header that says more is damaged.
constexpr int64_t kLongestSealedStream = int64_t{1} << 50;
// Upper bound on the volume count a decoded header may state; 1 is the lower one.
constexpr int32_t kMostVolumes = 999;

// Reads count bytes from at as a little-endian unsigned number, so bytes 01 02 give 0x0201, that
// is 513; the caller keeps at + count within bytes.
uint64_t Little(std::string_view bytes, size_t at, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// Appends the id's bytes as they are, with no length before them.
void PutId(std::string& out, const std::array<uint8_t, 16>& id) {
  out.append(reinterpret_cast<const char*>(id.data()), id.size());
}

// Copies id.size() bytes starting at at; the caller has already checked that they lie within
// bytes.
void GetId(std::string_view bytes, size_t at, std::array<uint8_t, 16>& id) {
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + id.size()), id.begin());
}

}  // namespace

// The fields go out in the order that matches the fixed offsets DecodeSealedHeader reads (8, 12,
// 16, 20, 24, 32, 48, 64). Reordering them here moves what the decoder and DigestLeavingOut see at
// each offset.
std::string EncodeSealedHeader(const TSealedHeader& header) {
  std::string out(kSealedMagic);
  PutInt32(out, header.format);
  PutInt32(out, header.chunk_bytes);
  PutInt32(out, header.volume_count);
  PutInt32(out, header.inner_version);
  PutInt64(out, header.plain_length);
  PutId(out, header.set_id);
  PutId(out, header.nonce_prefix);
  PutId(out, header.key_id);
  return out;
}

bool IsSealedStart(std::string_view bytes) {
  return bytes.size() >= kSealedMagic.size() && bytes.substr(0, kSealedMagic.size()) == kSealedMagic;
}

// The magic and then the full length are checked before any field is read, so Little and GetId
// never read past the end of bytes.
std::optional<TSealedHeader> DecodeSealedHeader(std::string_view bytes, std::string* why) {
  // why may be null; a reason is translated only when a refusal actually happens.
  auto refuse = [why](const char* reason) -> std::optional<TSealedHeader> {
    if (why != nullptr) *why = Tr("SealedHeader", reason);
    return std::nullopt;
  };
  if (!IsSealedStart(bytes)) {
    return refuse(TrNoop("SealedHeader", "não é o início de uma cópia cifrada"));
  }
  if (static_cast<int64_t>(bytes.size()) < kSealedHeaderBytes) {
    return refuse(TrNoop("SealedHeader", "o cabeçalho da cópia cifrada está cortado"));
  }
  const auto format = static_cast<int32_t>(Little(bytes, 8, 4));
  // Format 1 is still accepted beside the current one; any other format stops decoding before the
  // other fields are trusted.
  if (format != 1 && format != kSealedFormat) {
    return refuse(TrNoop("SealedHeader", "cópia cifrada num formato desconhecido"));
  }
  TSealedHeader header;
  header.format = format;
  header.chunk_bytes = static_cast<int32_t>(Little(bytes, 12, 4));
  header.volume_count = static_cast<int32_t>(Little(bytes, 16, 4));
  header.inner_version = static_cast<int32_t>(Little(bytes, 20, 4));
  header.plain_length = static_cast<int64_t>(Little(bytes, 24, 8));
  GetId(bytes, 32, header.set_id);
  GetId(bytes, 48, header.nonce_prefix);
  GetId(bytes, 64, header.key_id);
  // Every field must be one EncodeSealedHeader could have written: the one chunk length, 1 to
  // kMostVolumes volumes, a recognised inner version, and a stream length from 1 byte up to 2^50.
  if (header.chunk_bytes != kSealedChunkBytes || header.volume_count < 1 ||
      header.volume_count > kMostVolumes || !IsFullVersion(header.inner_version) ||
      header.plain_length <= 0 || header.plain_length > kLongestSealedStream) {
    return refuse(TrNoop("SealedHeader", "o cabeçalho da cópia cifrada está danificado"));
  }
  return header;
}

namespace {

// Hashes the encoded header with the varying fields cut out, so a header whose volume count (or,
// with length_too, stream length) is filled in later keeps the same digest.
std::array<uint8_t, 32> DigestLeavingOut(const TSealedHeader& header, bool length_too) {
  StartSodium();
  std::string bytes = EncodeSealedHeader(header);
  // The stream length (offsets 24..31) first, then the volume count before it.
  if (length_too) bytes.erase(24, 8);
  // The length is erased first because the volume count lies before it; cutting the volume count
  // first would shift the length from offset 24 to 20.
  bytes.erase(static_cast<size_t>(kVolumeCountOffset), 4);
  std::array<uint8_t, 32> digest{};
  // An unkeyed hash: null key, zero key length.
  crypto_generichash(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                     0);
  return digest;
}

}  // namespace

std::array<uint8_t, 32> SealedHeaderDigest(const TSealedHeader& header) {
  return DigestLeavingOut(header, false);
}

// Format 1 chunks are bound to a digest that includes the stream length; format 2 leaves it out,
// so chunks can be sealed before the length is known.
std::array<uint8_t, 32> SealedChunkBinding(const TSealedHeader& header) {
  return DigestLeavingOut(header, header.format >= 2);
}

// Truncates the full digest to the size of TDigest.
TDigest SealedIdentityDigest(const TSealedHeader& header) {
  const std::array<uint8_t, 32> digest = SealedHeaderDigest(header);
  TDigest identity{};
  std::copy(digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(identity.size()),
            identity.begin());
  return identity;
}

// Rounds up: 65536 bytes make one chunk, 65537 make two, and 0 bytes make none.
int64_t SealedChunkCount(int64_t plain_length, int32_t chunk_bytes) {
  return (plain_length + chunk_bytes - 1) / chunk_bytes;
}

// Adds the header and a 16-byte tag per chunk, so 65537 plain bytes give 80 + 65537 + 2 × 16 =
// 65649.
int64_t SealedLength(int64_t plain_length, int32_t chunk_bytes) {
  return kSealedHeaderBytes + plain_length +
         SealedChunkCount(plain_length, chunk_bytes) * static_cast<int64_t>(16);
}

std::optional<TSealedHeader> SealedHeaderOf(const std::string& file) {
  TByteFile in(file, TOpenMode::Read);
  std::string bytes(static_cast<size_t>(kSealedHeaderBytes), '\0');
  // A short read keeps only what was read, and a negative count is taken as nothing read.
  const int32_t n = in.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max(n, 0)));
  // Too few bytes for the magic, or another magic, gives nothing. Bytes that start with the magic
  // but stop before the full header go on to be refused and thrown.
  if (!IsSealedStart(bytes)) return std::nullopt;
  std::string why;
  std::optional<TSealedHeader> header = DecodeSealedHeader(bytes, &why);
  if (!header) throw TSalvorError(Fill(Tr("SealedHeader", "%1: %2"), file, why));
  return header;
}

namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Each byte gives two lowercase digits, high nibble first, so 0x3c gives "3c"; empty input gives
// an empty string.
std::string BytesHex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

// Uppercase digits are refused, since Nibble knows only lowercase. An odd length fails before
// bytes is touched; a later failure leaves in bytes what was decoded so far.
bool BytesFromHex(std::string_view hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = Nibble(hex[i]);
    const int low = Nibble(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

std::string IdHex(const std::array<uint8_t, 16>& id) {
  return BytesHex(std::string_view(reinterpret_cast<const char*>(id.data()), id.size()));
}

// The length is checked first, so the copy fills id exactly.
bool IdFromHex(std::string_view hex, std::array<uint8_t, 16>& id) {
  std::string bytes;
  if (hex.size() != 2 * id.size() || !BytesFromHex(hex, bytes)) return false;
  std::copy(bytes.begin(), bytes.end(), id.begin());
  return true;
}

}  // namespace salvor
