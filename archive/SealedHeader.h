// The clear header of an encrypted set (docs/encryption.md, "The set on disk"): what a reader
// needs to find and open the set, and nothing of what it holds. The set's stream follows it,
// sealed in chunks; the volumes are slices of the whole, the header at the start of volume 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "integrity/Checksum.h"

namespace salvor {

constexpr std::string_view kSealedMagic = "ZDFKSEAL";
// Format 2 binds the chunks to the header but its volume count and stream length, so that a set
// is sealed as it is written; format 1 (also the length) is still read.
constexpr int32_t kSealedFormat = 2;
constexpr int64_t kSealedHeaderBytes = 80;
constexpr int32_t kSealedChunkBytes = 65536;

struct TSealedHeader {
  int32_t format = kSealedFormat;
  int32_t volume_count = 1;   // offset 16, as in an archive's header: written once cut
  int32_t inner_version = 0;  // the archive version of the stream inside (105, 107)
  int64_t plain_length = 0;   // the stream's length inside
  int32_t chunk_bytes = kSealedChunkBytes;
  std::array<uint8_t, 16> set_id{};
  std::array<uint8_t, 16> nonce_prefix{};
  std::array<uint8_t, 16> key_id{};
};

// The 80 bytes: magic, format (Int32), chunk length (Int32), volume count (Int32), inner version
// (Int32), stream length (Int64), set id, nonce prefix, key id.
std::string EncodeSealedHeader(const TSealedHeader& header);
// The header in bytes (at least kSealedHeaderBytes of them), or nothing, with why set in
// Portuguese, for anything that EncodeSealedHeader would not write: another magic or format, a
// chunk length other than the one written, a volume count outside 1..999, a stream length that
// is not positive or is beyond what a set can hold.
std::optional<TSealedHeader> DecodeSealedHeader(std::string_view bytes, std::string* why = nullptr);
// True when bytes begin with the magic of an encrypted set.
bool IsSealedStart(std::string_view bytes);

// BLAKE2b-256 of the header's bytes but its volume count (offsets 16..19): the set's identity.
std::array<uint8_t, 32> SealedHeaderDigest(const TSealedHeader& header);
// What every chunk is bound to: the same digest, in format 2 without the stream length either
// (offsets 24..31; the last chunk's mark and the chunks' places make the length sure).
std::array<uint8_t, 32> SealedChunkBinding(const TSealedHeader& header);
// The first 16 bytes of it: the set's identity where the check and recovery files record one.
TDigest SealedIdentityDigest(const TSealedHeader& header);

// Chunks of a stream of plain_length bytes, and the length of the whole sealed set (header,
// chunks, their tags).
int64_t SealedChunkCount(int64_t plain_length, int32_t chunk_bytes = kSealedChunkBytes);
int64_t SealedLength(int64_t plain_length, int32_t chunk_bytes = kSealedChunkBytes);

// The clear header at the start of file, when it is an encrypted set's first volume (or a
// joined stream); nothing for any other file (also one too short to tell). Throws the file
// system's error when file cannot be read, and TSalvorError (naming file) for an encrypted
// set's header that is damaged.
std::optional<TSealedHeader> SealedHeaderOf(const std::string& file);

// Hex of the 16 bytes of an id, as manifests write set ids; and back (false for another form).
std::string IdHex(const std::array<uint8_t, 16>& id);
bool IdFromHex(std::string_view hex, std::array<uint8_t, 16>& id);
// Any bytes in lowercase hexadecimal, and back (false for another form).
std::string BytesHex(std::string_view bytes);
bool BytesFromHex(std::string_view hex, std::string& bytes);

}  // namespace salvor
