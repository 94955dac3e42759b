// salvor-cli passwd DEFINITION [--password-file F] [--new-password-file F]: changes the password
// of an encrypted definition in every set it keeps (ChangeDefinitionPassword). The current
// password comes from TCliPasswordSource; the new one from the first line of
// --new-password-file, else asked twice on the terminal, else the command refuses. When the
// keyring holds the definition's password, the new one replaces it there. Exit codes: 0 changed,
// 1 an error (nothing changed, or the change undone), 2 wrong usage.
#include <exception>

#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/RestoreDestinations.h"
#include "cli/Terminal.h"
#include "definitions/TMyBackup.h"
#include "history/PasswordChange.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Keyring.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

// After a change: the keyring's entry for the definition, when there is one, gets the new
// password (the old one no longer opens anything).
void UpdateKeyring(const TMyBackup& definition, const TSecretBytes& password) {
  if (definition.Id.empty() || !KeyringAvailable() || !KeyringPassword(definition.Id)) return;
  if (StoreKeyringPassword(definition.Id, KeyringLabel(definition.Label), password)) {
    PrintError(Tr("PasswdCommand", "A nova palavra-passe foi guardada no porta-chaves."));
  } else {
    PrintError(Tr("PasswdCommand",
                  "salvor-cli: aviso: o porta-chaves não aceitou a nova palavra-passe e guarda "
                  "ainda a antiga; as cópias agendadas não a podem usar."));
  }
}

}  // namespace

int RunPasswd(const std::vector<std::string>& args) {
  std::string definition, password_file, new_password_file;
  for (size_t i = 0; i < args.size(); ++i) {
    bool bad = false;
    if (TakeOption(args, i, "--password-file", password_file, bad) ||
        TakeOption(args, i, "--new-password-file", new_password_file, bad)) {
      if (bad) return UsageError("passwd");
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      return UsageError("passwd");
    } else if (definition.empty()) {
      definition = args[i];
    } else {
      return UsageError("passwd");
    }
  }
  if (definition.empty()) return UsageError("passwd");

  const std::string file = FromUtf8(definition);
  if (!FileExists(file)) {
    PrintError(
        Fill(Tr("PasswdCommand", "salvor-cli: o ficheiro de definição não existe: %1"), file));
    return kExitError;
  }
  TMyBackup backup;
  backup.Load(file);
  if (!backup.Encryption) {
    PrintError(Fill(Tr("PasswdCommand",
                       "salvor-cli: a definição %1 não está cifrada (Encryption=1 em [Info]): "
                       "não tem palavra-passe para mudar."),
                    file));
    return kExitError;
  }
  TCliPasswordSource current({.PasswordFile = password_file});
  TCliPasswordSource fresh({.PasswordFile = new_password_file,
                            .UseVariable = false,
                            .UseKeyring = false,
                            .Changing = true});
  // Refused before the current password is asked for.
  if (new_password_file.empty() && !fresh.CanAsk()) {
    PrintError(Tr("PasswdCommand",
                  "salvor-cli: falta a nova palavra-passe: dê --new-password-file FICHEIRO (a "
                  "primeira linha) ou corra o comando num terminal."));
    return kExitError;
  }
  TPasswordRequest request;
  request.definition_id = backup.Id;
  request.shown_name = backup.Label.empty() ? NameOf(file) : backup.Label;
  const auto old_password = current.Password(request);
  if (!old_password) {
    PrintError(Tr("PasswdCommand",
                  "salvor-cli: falta a palavra-passe actual: dê --password-file FICHEIRO, a "
                  "variável SALVOR_PASSWORD_FILE, guarde-a no porta-chaves ou corra o comando "
                  "num terminal."));
    return kExitError;
  }
  request.new_password = true;
  const auto new_password = fresh.Password(request);
  if (!new_password) {
    PrintError(Tr("PasswdCommand", "salvor-cli: a nova palavra-passe não foi dada: nada mudou."));
    return kExitError;
  }
  if (new_password->SameAs(*old_password)) {
    PrintError(Tr("PasswdCommand",
                  "salvor-cli: a nova palavra-passe é igual à actual: nada mudou."));
    return kExitError;
  }
  ChangeDefinitionPassword(backup, *old_password, *new_password);
  PrintError(Fill(Tr("PasswdCommand", "Palavra-passe mudada: %1"), file));
  UpdateKeyring(backup, *new_password);
  return kExitOk;
}

}  // namespace salvor::cli
