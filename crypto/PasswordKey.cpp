// Argon2id through libsodium, with a cost measured on this machine.
#include "crypto/PasswordKey.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Errors.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// A function-local static, empty until SetKdfCostForTests sets it; NewKdfParams reads it on every
// call.
std::optional<std::pair<uint64_t, uint64_t>>& TestCost() {
  static std::optional<std::pair<uint64_t, uint64_t>> cost;
  return cost;
}

}  // namespace

uint64_t KdfModerateOps() { return crypto_pwhash_OPSLIMIT_MODERATE; }
uint64_t KdfModerateMemory() { return crypto_pwhash_MEMLIMIT_MODERATE; }

bool KdfParamsUsable(const TKdfParams& params) {
  // Ops must lie between libsodium's minimum and kKdfMaxOps (32); memory must lie between
  // libsodium's minimum and the smaller of kKdfMaxMemory (2 GiB) and libsodium's maximum.
  return params.ops >= crypto_pwhash_OPSLIMIT_MIN && params.ops <= kKdfMaxOps &&
         params.memory >= crypto_pwhash_MEMLIMIT_MIN && params.memory <= kKdfMaxMemory &&
         params.memory <= crypto_pwhash_MEMLIMIT_MAX;
}

TSecretBytes DerivePasswordKey(std::string_view password, const TKdfParams& params) {
  StartSodium();
  if (!KdfParamsUsable(params)) {
    throw TSalvorError(Tr("PasswordKey", "O custo da derivação da chave está fora dos limites."));
  }
  TSecretBytes key(kPasswordKeyBytes);
  // The cast to size_t stays in range because memory was just bounded to 2 GiB; any failure of
  // crypto_pwhash is reported as a lack of memory.
  if (crypto_pwhash(key.Data(), key.Size(), password.data(), password.size(), params.salt.data(),
                    params.ops, static_cast<size_t>(params.memory),
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw TSalvorError(
        Tr("PasswordKey", "Não há memória para derivar a chave da palavra-passe."));
  }
  return key;
}

TKdfParams NewKdfParams(double target_seconds) {
  StartSodium();
  TKdfParams params;
  // The salt is drawn before the test override is looked at, so even overridden calls get fresh
  // salts.
  randombytes_buf(params.salt.data(), params.salt.size());
  if (const auto& cost = TestCost()) {
    params.ops = cost->first;
    params.memory = cost->second;
    return params;
  }
  params.ops = KdfModerateOps();
  params.memory = KdfModerateMemory();
  // Times one derivation at the moderate cost with a throwaway password; its key is discarded.
  const auto start = std::chrono::steady_clock::now();
  DerivePasswordKey("calibração", params);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The time grows with the passes: as many as the target allows, never fewer than moderate.
  if (seconds > 0 && seconds < target_seconds) {
    const auto scaled = static_cast<uint64_t>(
        std::floor(static_cast<double>(params.ops) * target_seconds / seconds));
    params.ops = std::clamp<uint64_t>(scaled, KdfModerateOps(), kKdfMaxOps);
  }
  return params;
}

void SetKdfCostForTests(std::optional<std::pair<uint64_t, uint64_t>> ops_and_memory) {
  TestCost() = ops_and_memory;
}

}  // namespace salvor
