// The user's keyring (the Secret Service, through libsecret): where the password of an encrypted
// definition may be kept, by the definition's id, so that a scheduled run can open its sets.
// Every call answers without throwing; when no keyring answers the calls say so at once: the
// session bus is looked for where it is announced ($DBUS_SESSION_BUS_ADDRESS, else
// $XDG_RUNTIME_DIR/bus), never started, and a bus that does not answer within a few seconds counts
// as none. Entries use the schema "pt.salvor.Definition" with the attribute "definition" = the id.
#pragma once

#include <optional>
#include <string>

#include "crypto/SecretBytes.h"

namespace salvor {

// True when a Secret Service answers on the session bus (or could be started by it).
bool KeyringAvailable();
// The password kept for definition_id, or nothing (none kept, no keyring, an empty id).
std::optional<TSecretBytes> KeyringPassword(const std::string& definition_id);
// Keeps password for definition_id (label: what the keyring shows). False when it could not.
bool StoreKeyringPassword(const std::string& definition_id, const std::string& label,
                          const TSecretBytes& password);
// Forgets the password kept for definition_id (nothing when none is kept).
void ForgetKeyringPassword(const std::string& definition_id);
// What the keyring shows for a definition's entry: "Salvor: palavra-passe de " + its label.
std::string KeyringLabel(const std::string& definition_label);

// Test seam: a stand-in for the Secret Service that the four calls above ask instead. The
// program never sets it; tests set it for the life of a TKeyringSeamScope.
class TKeyringSeam {
 public:
  virtual ~TKeyringSeam() = default;
  virtual bool Available() = 0;
  virtual std::optional<TSecretBytes> Password(const std::string& definition_id) = 0;
  virtual bool Store(const std::string& definition_id, const std::string& label,
                     const TSecretBytes& password) = 0;
  virtual void Forget(const std::string& definition_id) = 0;
};

class TKeyringSeamScope {
 public:
  explicit TKeyringSeamScope(TKeyringSeam* seam);
  ~TKeyringSeamScope();
  TKeyringSeamScope(const TKeyringSeamScope&) = delete;
  TKeyringSeamScope& operator=(const TKeyringSeamScope&) = delete;

 private:
  TKeyringSeam* previous_;
};

}  // namespace salvor
