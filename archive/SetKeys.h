// The data keys of encrypted sets, for the whole process: a key is opened once (the password
// asked through the current TPasswordSource, Argon2id run once) and kept in guarded memory by its
// key id, so that the other sets of the definition, read in the same run, open without asking
// again. The key material is in each set's manifest; a set whose manifest is lost opens with the
// material of any other manifest beside it that wraps the same key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "archive/SealedHeader.h"
#include "archive/SetManifest.h"
#include "crypto/SecretBytes.h"
#include "platform/Errors.h"

namespace salvor {

// "Palavra-passe errada.": no answer of the password source opened the key.
class TWrongPasswordError : public TSalvorError {
 public:
  TWrongPasswordError();
};

// The set is encrypted and no password could be had (no source, or it gave none).
class TPasswordNeededError : public TSalvorError {
 public:
  explicit TPasswordNeededError(const std::string& shown_name);
};

// What associated data binds a wrapped data key to.
constexpr std::string_view kDataKeyContext = "salvor data key";

// The data key that header names, for the set whose first volume is first_volume (a joined
// stream's key must have been opened from its first volume before). Throws
// TPasswordNeededError, TWrongPasswordError, or TSalvorError naming the set when no key material
// is found beside it.
TSecretBytes OpenSetKey(const TSealedHeader& header, const std::string& first_volume);

// Remembers data_key for the rest of the process (a key just made or opened elsewhere).
void RememberDataKey(const TSecretBytes& data_key);
// Whether the key that key_id names is open.
bool DataKeyOpen(const std::array<uint8_t, 16>& key_id);
// Forgets every key opened (tests; a window that closes a definition's work).
void ForgetDataKeys();

// The key of a backup run of an encrypted definition: its data key and the material its manifest
// will carry.
struct TRunKey {
  TSecretBytes data_key;
  TSetKeyMaterial material;
  std::array<uint8_t, 16> key_id{};
};

// The run's key: the one of the newest set of definition_id in directory that carries key
// material (its password asked, checked before anything is written), or, when there is none, a
// new data key under a new password (asked twice where the source can) with a cost measured on
// this machine. shown_name: what the user knows the definition by.
TRunKey KeyForRun(const std::string& directory, const std::string& definition_id,
                  const std::string& shown_name);

// The key material of every manifest in directory that carries some (BASE.ZPM, and manifests under
// temporary names that a password change cut short left), newest first (what KeyForRun and
// OpenSetKey try).
struct TFoundKey {
  std::string manifest;  // the file
  TSetManifest read;
};
std::vector<TFoundKey> KeyMaterialIn(const std::string& directory);

// Opens material with password; nothing when it does not open (a wrong password).
std::optional<TSecretBytes> OpenKeyMaterial(const TSetKeyMaterial& material,
                                           const TSecretBytes& password);
// Wraps data_key under a new password, with a new salt and a cost measured here.
TSetKeyMaterial WrapForPassword(const TSecretBytes& data_key, const TSecretBytes& password);

}  // namespace salvor
