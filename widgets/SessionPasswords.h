// Passwords of encrypted definitions given in the definition editor during this run of the
// program, kept in guarded memory by definition file until the program ends, so that the run
// that makes a definition's key uses what the user typed there instead of asking again. Nothing
// here is ever written anywhere. Safe to call from any thread.
#pragma once

#include <optional>
#include <string>

#include "crypto/PasswordSource.h"
#include "crypto/SecretBytes.h"

namespace salvor {

// Keeps password for the definition in definition_file, replacing one kept before. keyring: the
// user asked for the keyring too, which waits for the definition's Id (its first run gives it)
// when the file has none yet.
void KeepSessionPassword(const std::string& definition_file, const TSecretBytes& password,
                         bool keyring);
void ForgetSessionPassword(const std::string& definition_file);
// Forgets them all (tests).
void ForgetSessionPasswords();

struct TSessionPassword {
  std::string definition_file;
  TSecretBytes password;
  bool keyring = false;  // still to be put into the keyring
};

// The password kept for the definition that request names: the file whose [Info] Id (as the
// file holds it now) is the request's definition id; for a request without an id, the one file
// without an Id whose Label is the name shown. Nothing when none matches, or more than one.
std::optional<TSessionPassword> SessionPassword(const TPasswordRequest& request);

// The keyring now holds the password kept for definition_file.
void SessionPasswordInKeyring(const std::string& definition_file);

}  // namespace salvor
