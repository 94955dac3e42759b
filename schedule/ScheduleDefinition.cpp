/*
 * Prepares and installs the schedule of one definition file. ScheduleDefinition loads the
 * definition, refuses a diskette one, and asks ScheduledPasswordFile how an encrypted run will get
 * its password. It then hands the job, with the salvor-cli path from ScheduledCliProgram, to
 * InstallSchedule. Every refusal is a translated text thrown as TSalvorError before anything is
 * installed.
 */
#include "schedule/ScheduleDefinition.h"

#include "definitions/TMyBackup.h"
#include "platform/ChildProcess.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Keyring.h"
#include "platform/PasswordFile.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"
#include "schedule/ScheduleStatus.h"

namespace salvor {

std::string ScheduledCliProgram() {
  // The copy beside the running executable is preferred, so the job runs the cli of this
  // installation rather than another one on PATH.
  const std::string beside = JoinPath(DirectoryOf(ExecutableFileName()), "salvor-cli");
  if (FileExists(beside)) return beside;
  const std::string on_path = FindProgram("salvor-cli");
  std::string name;
  // The PATH result is used only when it converts from UTF-8 into the program's encoding;
  // otherwise the error below is thrown.
  if (!on_path.empty() && TryFromUtf8(on_path, name)) return name;
  throw TSalvorError(Tr("ScheduleDefinition",
                        "O programa salvor-cli, que faz as cópias agendadas, não foi encontrado."));
}

std::string DisketteScheduleRefusal() {
  return Tr("ScheduleDefinition",
            "Uma cópia para diskettes não pode ser agendada: cada diskette tem de ser "
            "introduzida à mão.");
}

std::string ScheduleEncryptedRefusal(const std::string& definition_file) {
  return Fill(Tr("ScheduleDefinition",
                 "A definição %1 está cifrada: uma cópia agendada precisa da palavra-passe no "
                 "porta-chaves ou de um ficheiro com ela (--password-file FICHEIRO)."),
              definition_file);
}

std::string ScheduledPasswordFile(const TMyBackup& definition, const std::string& definition_file,
                                  const std::string& password_file) {
  if (!definition.Encryption) return "";
  if (!password_file.empty()) {
    const std::string absolute = AbsoluteDefinitionPath(password_file);
    if (!SchedulablePath(absolute)) {
      throw TSalvorError(
          Fill(Tr("ScheduleDefinition", "Este caminho não pode ser agendado: %1"), absolute));
    }
    // Reading the file now makes a missing, unreadable or empty file stop the scheduling here,
    // instead of failing at every run.
    ReadPasswordFile(absolute);  // refused now rather than at every run
    return absolute;
  }
  // Needs all three: an Id to look up, a keyring that answers, and a password stored under that
  // Id.
  const bool in_keyring =
      !definition.Id.empty() && KeyringAvailable() && KeyringPassword(definition.Id);
  // A cron job runs outside the desktop session: no session bus, so no keyring.
  if (in_keyring && DetectScheduler() != TSchedulerKind::Cron) return "";
  // A schedule changed without naming the file again keeps the one it had.
  for (const TInstalledSchedule& installed : InstalledSchedules()) {
    // A reinstall without --password-file reuses the earlier file of the same definition only
    // while that file still exists; a deleted one falls through to the refusals.
    if (installed.Definition == definition_file && !installed.PasswordFile.empty() &&
        FileExists(installed.PasswordFile)) {
      return installed.PasswordFile;
    }
  }
  // Reached only when the keyring holds the password but cron takes the job, so this refusal asks
  // for a file specifically.
  if (in_keyring) {
    throw TSalvorError(Fill(Tr("ScheduleDefinition",
                               "A definição %1 está cifrada e é agendada pelo cron, cujas "
                               "execuções não chegam ao porta-chaves: dê um ficheiro com a "
                               "palavra-passe (--password-file FICHEIRO)."),
                            definition_file));
  }
  throw TSalvorError(ScheduleEncryptedRefusal(definition_file));
}

TSchedulerKind ScheduleDefinition(const std::string& definition_file, const TSchedule& when,
                                  const std::string& password_file) {
  // Never is handled before the file is checked, so the schedule of a deleted definition can still
  // be removed.
  if (when.Kind == TScheduleKind::Never) {
    RemoveSchedule(definition_file);
    return TSchedulerKind::None;
  }
  if (!FileExists(definition_file)) {
    throw TSalvorError(
        Fill(Tr("ScheduleDefinition", "O ficheiro de definição não existe: %1"), definition_file));
  }
  TMyBackup backup;
  backup.Load(definition_file);
  // The diskette flag in Options refuses the definition together with its path.
  if (HasFlags(backup.Options, kOptDiskettes)) {
    throw TSalvorError(DisketteScheduleRefusal() + "\n" + definition_file);
  }
  // Called before ScheduledCliProgram and InstallSchedule, so a definition with no route to its
  // password is refused before any job is installed.
  const std::string scheduled_password_file =
      ScheduledPasswordFile(backup, definition_file, password_file);
  return InstallSchedule(
      {definition_file, backup.Label, when, ScheduledCliProgram(), scheduled_password_file});
}

}  // namespace salvor
