/*
 * Computes a file's digest after SyncAndDropCache, either as the plain XXH3-128 of its bytes in 64
 * KiB reads or as its volume digest.
 */
#include "integrity/MediumReadBack.h"

#include <vector>

#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"

namespace salvor {

namespace {

constexpr int32_t kReadChunk = 65536;

TDigest PlainFileDigest(const std::string& name) {
  TByteFile file(name, TOpenMode::Read);
  std::vector<char> buffer(kReadChunk);
  TStreamHash hash;
  // The loop ends when Read returns 0.
  while (const int32_t n = file.Read(buffer.data(), kReadChunk)) {
    hash.Update(buffer.data(), static_cast<size_t>(n));
  }
  return hash.Digest();
}

}  // namespace

TDigest ReadBackDigest(const std::string& name, TReadBackDigest kind) {
  SyncAndDropCache(name);
  TDigest digest = kind == TReadBackDigest::Plain ? PlainFileDigest(name) : VolumeFileDigest(name);
  // When PlannedReadBackDamage reports the file, one bit of the digest is flipped, so the digest
  // no longer matches.
  if (PlannedReadBackDamage(name)) digest[0] ^= 1;
  return digest;
}

}  // namespace salvor
