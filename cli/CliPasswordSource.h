// Where salvor-cli gets the password of an encrypted definition, in this order: the command's
// --password-file, else the file that the variable SALVOR_PASSWORD_FILE names, else the keyring's
// entry for the definition, else a question without echo on the terminal ("Palavra-passe: ",
// asked twice for a new key). The password itself is never taken from the command line or the
// environment. Without any of these and without a terminal there is no answer, and the engine
// says what it needs.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "crypto/PasswordSource.h"

namespace salvor::cli {

// The variable that may name a password file.
constexpr const char* kPasswordFileVariable = "SALVOR_PASSWORD_FILE";

struct TCliPasswordOptions {
  std::string PasswordFile{};  // the command's --password-file (UTF-8); "" when not given
  bool UseVariable = true;   // SALVOR_PASSWORD_FILE
  bool UseKeyring = true;
  bool Ask = true;  // on a terminal (false for a scheduled run: nobody is there)
  // The answer is the new password of a change: the terminal asks "Nova palavra-passe: " and
  // "Repita a nova palavra-passe: ".
  bool Changing = false;
};

// Where the last answer came from.
enum class TPasswordOrigin { None, Option, Variable, Keyring, Terminal };

class TCliPasswordSource : public TPasswordSource {
 public:
  explicit TCliPasswordSource(TCliPasswordOptions options);

  // Throws TSalvorError for a password file that is missing, unreadable or empty (naming it),
  // and for a new password typed twice differently or left empty. A password file that other
  // users may read is used, with a warning on standard error (once per file).
  std::optional<TSecretBytes> Password(const TPasswordRequest& request) override;
  // A password typed on the terminal that opened a set is kept (in guarded memory, for the life
  // of the source) and answers the next request for the same definition: a command that opens
  // several sets of one definition asks once.
  void Accepted(const TPasswordRequest& request, const TSecretBytes& password) override;
  // 3 when the answer is asked on a terminal, else 1 (a file or the keyring answers the same
  // every time).
  int Attempts() const override;

  TPasswordOrigin LastOrigin() const { return last_origin_; }
  // The password file that answers (the option's, else the variable's); "" when none.
  std::string PasswordFileName() const;
  // True when the source would ask on a terminal.
  bool CanAsk() const;

  // Tests: asks on these descriptors (a pseudo-terminal) instead of standard input and standard
  // error.
  void SetTerminal(int input, int output) {
    input_ = input;
    output_ = output;
  }

 private:
  std::optional<TSecretBytes> FromFile(const std::string& file_name);
  std::optional<TSecretBytes> FromTerminal(const TPasswordRequest& request);

  TCliPasswordOptions options_;
  int input_;
  int output_;
  TPasswordOrigin last_origin_ = TPasswordOrigin::None;
  std::string warned_file_;
  std::map<std::string, TSecretBytes> typed_;  // by definition id
};

}  // namespace salvor::cli
