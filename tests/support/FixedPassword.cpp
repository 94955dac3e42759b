/*
 * Sets a cheap key derivation cost for a TCheapKeyDerivation's lifetime, clears it on destruction,
 * and calls ForgetDataKeys at both ends.
 */
#include "tests/support/FixedPassword.h"

#include "archive/SetKeys.h"
#include "crypto/PasswordKey.h"

namespace salvor::test {

TCheapKeyDerivation::TCheapKeyDerivation() {
  SetKdfCostForTests(std::make_pair(uint64_t{1}, uint64_t{8192}));
  ForgetDataKeys();
}

TCheapKeyDerivation::~TCheapKeyDerivation() {
  SetKdfCostForTests(std::nullopt);
  ForgetDataKeys();
}

}  // namespace salvor::test
