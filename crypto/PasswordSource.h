// Where the program gets the password of an encrypted definition: the windows ask in a dialog,
// salvor-cli reads a password file or asks on the terminal, a scheduled run takes it from the
// keyring or a file. The engines ask the source set for the process; the password never goes
// anywhere else (no file, argument list, log or child environment) and is wiped after use.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "crypto/SecretBytes.h"

namespace salvor {

struct TPasswordRequest {
  // The definition whose password is asked (its [Info] Id, "" when it has none yet), and what
  // the user knows it by (its label, or the first volume of a set opened alone).
  std::string definition_id;
  std::string shown_name;
  // A new key is being made: the password is asked twice (the windows), and a source that
  // cannot ask twice still answers.
  bool new_password = false;
  // The answer given before did not open the set ("Palavra-passe errada.").
  bool retry = false;
};

class TPasswordSource {
 public:
  virtual ~TPasswordSource() = default;
  // The password's UTF-8 bytes, or nothing when none can be had (the user cancelled, no
  // terminal, no file, no keyring entry).
  virtual std::optional<TSecretBytes> Password(const TPasswordRequest& request) = 0;
  // The password given for request opened the set (or made a new key): a source may keep it
  // (the keyring, when the user asked).
  virtual void Accepted(const TPasswordRequest& /*request*/, const TSecretBytes& /*password*/) {}
  // How many answers are tried before the run gives up with "Palavra-passe errada." (a file or
  // a keyring answers the same every time: one).
  virtual int Attempts() const { return 1; }
};

// The source the engines ask, for the whole process (nullptr: none; a set that needs a password
// then cannot be opened). The caller keeps it alive while it is set.
void SetPasswordSource(TPasswordSource* source);
TPasswordSource* CurrentPasswordSource();

// Sets a source for as long as it lives, then puts back the one before.
class TPasswordSourceScope {
 public:
  explicit TPasswordSourceScope(TPasswordSource* source);
  ~TPasswordSourceScope();
  TPasswordSourceScope(const TPasswordSourceScope&) = delete;
  TPasswordSourceScope& operator=(const TPasswordSourceScope&) = delete;

 private:
  TPasswordSource* previous_;
};

// TSecretBytes holding text's bytes (the caller wipes text if it must).
TSecretBytes SecretFromText(std::string_view text);

}  // namespace salvor
