#include "platform/Keyring.h"

namespace salvor {

bool KeyringAvailable() { return false; }

std::optional<TSecretBytes> KeyringPassword(const std::string&) { return std::nullopt; }

bool StoreKeyringPassword(const std::string&, const std::string&, const TSecretBytes&) {
  return false;
}

void ForgetKeyringPassword(const std::string&) {}

}  // namespace salvor
