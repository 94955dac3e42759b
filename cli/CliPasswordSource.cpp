/*
 * Gives salvor-cli's answer to a request for a definition's password: Password tries, in turn, the
 * option's file, the variable's file, a password kept from an earlier accepted terminal answer,
 * the keyring, then a hidden question on the terminal, and records in last_origin_ which one
 * answered. Accepted reads that record and keeps only terminal answers, by definition id, so later
 * requests can reuse them. PasswordFileName is shared by Password and Attempts, so a file also
 * means a single try.
 */
#include "cli/CliPasswordSource.h"

#include <unistd.h>

#include <utility>

#include "cli/PasswordPrompt.h"
#include "cli/Terminal.h"
#include "platform/ChildProcess.h"
#include "platform/Errors.h"
#include "platform/Keyring.h"
#include "platform/PasswordFile.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor::cli {

// Both descriptors start as standard input and standard error, so the question never goes to
// standard output.
TCliPasswordSource::TCliPasswordSource(TCliPasswordOptions options)
    : options_(std::move(options)), input_(STDIN_FILENO), output_(STDERR_FILENO) {}

std::string TCliPasswordSource::PasswordFileName() const {
  // The option wins over the variable; with UseVariable false and no option the result is "", and
  // Password and Attempts then skip files entirely.
  if (!options_.PasswordFile.empty()) return options_.PasswordFile;
  if (!options_.UseVariable) return "";
  return FromUtf8Lossy(EnvironmentValue(kPasswordFileVariable));
}

// Both conditions are needed: a scheduled run (Ask false) never asks even on a terminal, and an
// input that is a pipe never asks.
bool TCliPasswordSource::CanAsk() const { return options_.Ask && ::isatty(input_) == 1; }

int TCliPasswordSource::Attempts() const {
  // A file answers the same each time, so a second try is pointless: a file on a terminal gives 1,
  // a terminal with no file gives 3.
  if (!PasswordFileName().empty()) return 1;
  return CanAsk() ? 3 : 1;
}

std::optional<TSecretBytes> TCliPasswordSource::Password(const TPasswordRequest& request) {
  last_origin_ = TPasswordOrigin::None;
  if (!options_.PasswordFile.empty()) {
    last_origin_ = TPasswordOrigin::Option;
    return FromFile(options_.PasswordFile);
  }
  // The option's case has already returned, so a name here can only come from the variable.
  if (const std::string variable = PasswordFileName(); !variable.empty()) {
    last_origin_ = TPasswordOrigin::Variable;
    return FromFile(variable);
  }
  // A kept answer serves only a first request: a retry means it just failed, and a new password
  // must be typed twice. A fresh copy is returned so the kept one stays for later requests.
  if (const auto kept = typed_.find(request.definition_id);
      kept != typed_.end() && !request.retry && !request.new_password) {
    last_origin_ = TPasswordOrigin::Terminal;
    const TSecretBytes& password = kept->second;
    return SecretFromText(
        std::string_view(reinterpret_cast<const char*>(password.Data()), password.Size()));
  }
  // A keyring answer that did not open the set would only fail again.
  if (options_.UseKeyring && !request.retry && !request.definition_id.empty() &&
      KeyringAvailable()) {
    if (auto kept = KeyringPassword(request.definition_id)) {
      last_origin_ = TPasswordOrigin::Keyring;
      return kept;
    }
  }
  if (CanAsk()) {
    auto typed = FromTerminal(request);
    // The origin becomes Terminal only when something was typed, so Accepted never keeps an empty
    // question.
    if (typed) last_origin_ = TPasswordOrigin::Terminal;
    return typed;
  }
  return std::nullopt;
}

void TCliPasswordSource::Accepted(const TPasswordRequest& request, const TSecretBytes& password) {
  // Answers from a file or the keyring are not kept, nor answers without a definition id to key
  // them by.
  if (last_origin_ != TPasswordOrigin::Terminal || request.definition_id.empty()) return;
  typed_[request.definition_id] = SecretFromText(
      std::string_view(reinterpret_cast<const char*>(password.Data()), password.Size()));
}

std::optional<TSecretBytes> TCliPasswordSource::FromFile(const std::string& file_name) {
  TPasswordFile file = ReadPasswordFile(file_name);
  // warned_file_ keeps only the last name warned about, so repeated reads of one file warn once,
  // as the test checks with two reads.
  if (file.ReadableByOthers && warned_file_ != file_name) {
    warned_file_ = file_name;
    PrintError(Fill(Tr("CliPasswordSource",
                       "salvor-cli: aviso: o ficheiro da palavra-passe %1 pode ser lido por outros "
                       "utilizadores (chmod 600 %1)"),
                    file_name));
  }
  return std::move(file.Password);
}

std::optional<TSecretBytes> TCliPasswordSource::FromTerminal(const TPasswordRequest& request) {
  const std::string wrong = Tr("CliPasswordSource", "Palavra-passe errada.") + "\n";
  const std::string prompt = options_.Changing ? Tr("CliPasswordSource", "Nova palavra-passe: ")
                                               : Tr("CliPasswordSource", "Palavra-passe: ");
  // On a retry the "wrong password" line comes before the same question.
  TPromptAnswer first =
      AskHidden(input_, output_, (request.retry ? wrong : std::string()) + prompt);
  // Any end other than Answered, such as end of input or an interrupt, gives no answer rather than
  // an error.
  if (first.End != TPromptEnd::Answered) return std::nullopt;
  if (!request.new_password) {
    if (first.Password.Empty()) return std::nullopt;  // Enter alone: no answer
    return std::move(first.Password);
  }
  // An empty new password throws instead of returning nothing, so the caller gets a message to
  // show.
  if (first.Password.Empty()) {
    throw TSalvorError(Tr("CliPasswordSource", "A palavra-passe não pode ficar vazia."));
  }
  TPromptAnswer second =
      AskHidden(input_, output_,
                options_.Changing ? Tr("CliPasswordSource", "Repita a nova palavra-passe: ")
                                  : Tr("CliPasswordSource", "Repita a palavra-passe: "));
  if (second.End != TPromptEnd::Answered) return std::nullopt;
  // A mismatch throws at once; the question is not asked again here.
  if (!second.Password.SameAs(first.Password)) {
    throw TSalvorError(
        Tr("CliPasswordSource", "As duas palavras-passe não são iguais."));
  }
  return std::move(first.Password);
}

}  // namespace salvor::cli
