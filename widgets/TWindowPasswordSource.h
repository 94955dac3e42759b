// TWindowPasswordSource: how the windows give a run the password of an encrypted definition.
// It answers first with the password typed in the definition editor during this run of the
// program (SessionPasswords.h), then with the one the keyring keeps for the definition, and
// otherwise asks in TFormPassword; after a wrong answer it asks in the dialog again, up to three
// answers. A password that opened the set goes into the keyring when the user asked for it.
// Password and Accepted may be called from any thread: the questions are asked on the windows'
// thread, the caller waiting for the answer (so the windows' thread must not be waiting for the
// caller meanwhile).
#pragma once

#include <optional>
#include <string>

#include "crypto/PasswordSource.h"

namespace salvor {

class TWindowPasswordSource : public TPasswordSource {
 public:
  TWindowPasswordSource() = default;
  TWindowPasswordSource(const TWindowPasswordSource&) = delete;
  TWindowPasswordSource& operator=(const TWindowPasswordSource&) = delete;

  std::optional<TSecretBytes> Password(const TPasswordRequest& request) override;
  void Accepted(const TPasswordRequest& request, const TSecretBytes& password) override;
  int Attempts() const override { return 3; }

 private:
  std::optional<TSecretBytes> Ask(const TPasswordRequest& request);
  void Keep(const TPasswordRequest& request, const TSecretBytes& password);

  // The last answer goes into the keyring once it has opened the set: the user ticked the box,
  // or the editor's password is still waiting for the keyring (keep_file_ is its definition).
  bool keep_ = false;
  std::string keep_file_;
};

}  // namespace salvor
