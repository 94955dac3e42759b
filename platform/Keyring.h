// The user's keyring (the Secret Service, through libsecret): where the password of an encrypted
// definition may be kept, by the definition's id, so that a scheduled run can open its sets.
// Every call answers without throwing; when no keyring answers the calls say so.
#pragma once

#include <optional>
#include <string>

#include "crypto/SecretBytes.h"

namespace salvor {

// True when a Secret Service answers on the session bus.
bool KeyringAvailable();
// The password kept for definition_id, or nothing (none kept, or no keyring).
std::optional<TSecretBytes> KeyringPassword(const std::string& definition_id);
// Keeps password for definition_id (label: what the keyring shows). False when it could not.
bool StoreKeyringPassword(const std::string& definition_id, const std::string& label,
                          const TSecretBytes& password);
// Forgets the password kept for definition_id (nothing when none is kept).
void ForgetKeyringPassword(const std::string& definition_id);

}  // namespace salvor
