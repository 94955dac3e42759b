/*
 * Computes XXH3-128 digests through xxhash, both in one shot and streamed, along with the
 * block-wise volume digest. TVolumeHash splits each write at block boundaries. A block whose first
 * bytes arrive at its start is streamed; any other block is buffered whole. A finished block's
 * digest goes into done_, keyed by block number. Finish closes the last partial block and hashes
 * the block digests in ascending block order. VolumeFileDigest reads a file in the same blocks, so
 * both paths give equal digests for equal bytes.
 */
#include "integrity/Checksum.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/TByteFile.h"

namespace salvor {

namespace {

TDigest Canonical(XXH128_hash_t hash) {
  XXH128_canonical_t canonical;
  // The canonical form is big-endian, so the stored bytes do not depend on host byte order.
  XXH128_canonicalFromHash(&canonical, hash);
  TDigest digest;
  std::memcpy(digest.data(), canonical.digest, digest.size());
  return digest;
}

}  // namespace

TDigest DigestOf(const void* bytes, size_t count) { return Canonical(XXH3_128bits(bytes, count)); }

std::string DigestHex(const TDigest& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : digest) {
    // High nibble first, so the byte 0xa5 becomes "a5".
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 15]);
  }
  return text;
}

struct TStreamHash::TState {
  XXH3_state_t* state = XXH3_createState();
  ~TState() { XXH3_freeState(state); }
};

TStreamHash::TStreamHash() : state_(std::make_unique<TState>()) {
  // XXH3_createState returns null when allocation fails, so this is reported as std::bad_alloc.
  if (state_->state == nullptr) throw std::bad_alloc();
  // An XXH3 state must be reset before its first update.
  Reset();
}
TStreamHash::~TStreamHash() = default;
TStreamHash::TStreamHash(TStreamHash&&) noexcept = default;
TStreamHash& TStreamHash::operator=(TStreamHash&&) noexcept = default;

void TStreamHash::Update(const void* bytes, size_t count) {
  if (count > 0) XXH3_128bits_update(state_->state, bytes, count);
}

// Reading the digest leaves the state as it is, so Update may still follow.
TDigest TStreamHash::Digest() const { return Canonical(XXH3_128bits_digest(state_->state)); }

void TStreamHash::Reset() { XXH3_128bits_reset(state_->state); }

void TVolumeHash::Write(int64_t offset, const void* bytes, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  auto rest = static_cast<int64_t>(count);
  while (rest > 0) {
    // Splits a write at block edges. Offset 1048570 with 10 bytes gives block 0 six bytes at
    // 1048570, then block 1 four bytes at 0.
    const int64_t block = offset / kCheckBlockSize;
    const int64_t at = offset % kCheckBlockSize;
    const int64_t n = std::min(rest, kCheckBlockSize - at);
    WriteInBlock(block, at, p, n);
    p += n;
    offset += n;
    rest -= n;
  }
}

void TVolumeHash::WriteInBlock(int64_t block, int64_t at, const uint8_t* bytes, int64_t count) {
  // Once a block is complete, any further byte for it is rejected.
  if (done_.count(block) != 0) throw std::logic_error("volume block given twice");
  auto [it, fresh] = open_.try_emplace(block);
  TBlock& state = it->second;
  if (fresh) {
    // The first write to a block decides its mode. At offset 0 it streams; anywhere else it gets a
    // zeroed buffer of a full block.
    state.streamed = at == 0;
    if (!state.streamed) state.kept.assign(static_cast<size_t>(kCheckBlockSize), 0);
  }
  if (state.streamed) {
    // A streamed block needs each write to start where the previous one ended.
    if (at != state.next) throw std::logic_error("volume block given out of order");
    state.hash.Update(bytes, static_cast<size_t>(count));
    state.next += count;
  } else {
    std::memcpy(state.kept.data() + at, bytes, static_cast<size_t>(count));
  }
  state.given += count;
  // When a block holds kCheckBlockSize bytes, its digest is recorded and its state, with any
  // buffer, is dropped.
  if (state.given == kCheckBlockSize) Complete(block, state), open_.erase(block);
}

void TVolumeHash::Complete(int64_t block, TBlock& state) {
  // Streaming and one-shot XXH3-128 agree on the same bytes, so the mode does not affect the block
  // digest.
  done_[block] = state.streamed
                     ? state.hash.Digest()
                     : DigestOf(state.kept.data(), static_cast<size_t>(state.given));
}

TDigest TVolumeHash::Finish(int64_t length) {
  // Rounds up, so length 0 gives 0 blocks and 3 MiB + 5 gives 4.
  const int64_t blocks = (length + kCheckBlockSize - 1) / kCheckBlockSize;
  for (auto& [block, state] : open_) {
    // Only the last block may be short. For 3 MiB + 5 bytes, block 3 must hold exactly 5.
    const int64_t size = std::min(kCheckBlockSize, length - block * kCheckBlockSize);
    if (block >= blocks || state.given != size) throw std::logic_error("volume not whole");
    // Cuts the buffer down to the real size so that its zero tail is not hashed.
    if (!state.streamed) state.kept.resize(static_cast<size_t>(size));
    Complete(block, state);
  }
  open_.clear();
  // Fails when any block was never given at all.
  if (static_cast<int64_t>(done_.size()) != blocks) throw std::logic_error("volume not whole");
  TStreamHash whole;
  // std::map iterates in ascending block number, whatever order the blocks finished in.
  for (const auto& [block, digest] : done_) whole.Update(digest.data(), digest.size());
  // Clearing done_ lets the same object hash another volume.
  done_.clear();
  return whole.Digest();
}

TDigest VolumeFileDigest(const std::string& name, int64_t* length, const std::atomic<bool>* stop) {
  TByteFile file(name, TOpenMode::Read);
  std::vector<uint8_t> block(static_cast<size_t>(kCheckBlockSize));
  TStreamHash whole;
  int64_t total = 0;
  for (;;) {
    // The stop flag is checked once per block, before that block is read.
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw TVolumeCheckStopped();
    int64_t got = 0;
    // Read may return fewer bytes than asked, so it loops until the block is full or Read returns
    // 0.
    while (got < kCheckBlockSize) {
      const int32_t n = file.Read(block.data() + got, static_cast<int32_t>(kCheckBlockSize - got));
      if (n == 0) break;
      got += n;
    }
    // An empty file hashes no block digests, which matches Finish(0).
    if (got == 0) break;
    const TDigest digest = DigestOf(block.data(), static_cast<size_t>(got));
    whole.Update(digest.data(), digest.size());
    total += got;
    // A short block can only be the last one.
    if (got < kCheckBlockSize) break;
  }
  if (length != nullptr) *length = total;
  return whole.Digest();
}

}  // namespace salvor
