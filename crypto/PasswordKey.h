// The key a password gives: Argon2id (libsodium's crypto_pwhash) over the password with the
// set's salt and cost. A new definition's cost is calibrated once, on the machine that creates
// its key, to take about a second, and never falls below libsodium's "moderate" limits. A cost
// read from disk is bounded before it is used: a hostile header cannot make the derivation take
// all the memory or hours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "crypto/SecretBytes.h"

namespace salvor {

struct TKdfParams {
  uint64_t ops = 0;     // Argon2id passes
  uint64_t memory = 0;  // bytes
  std::array<uint8_t, 16> salt{};
  bool operator==(const TKdfParams&) const = default;
};

constexpr size_t kPasswordKeyBytes = 32;
// The most a stored cost may ask for.
constexpr uint64_t kKdfMaxOps = 32;
constexpr uint64_t kKdfMaxMemory = uint64_t{2} << 30;
// The least a new definition's cost is (libsodium's moderate limits).
uint64_t KdfModerateOps();
uint64_t KdfModerateMemory();

// True when params can be used: within Argon2id's own limits and the bounds above.
bool KdfParamsUsable(const TKdfParams& params);

// A new random salt and a cost that takes about target_seconds here (at least the moderate
// limits; the memory stays at the moderate limit, the passes grow). Runs the derivation once or
// twice to measure it.
TKdfParams NewKdfParams(double target_seconds = 1.0);

// The key of password under params. Throws TSalvorError for params that are not usable, or when
// the derivation cannot have its memory.
TSecretBytes DerivePasswordKey(std::string_view password, const TKdfParams& params);

// Tests only: NewKdfParams gives this cost, without measuring, while it is set. The program never
// sets it; a set it writes records at least the moderate limits.
void SetKdfCostForTests(std::optional<std::pair<uint64_t, uint64_t>> ops_and_memory);

}  // namespace salvor
