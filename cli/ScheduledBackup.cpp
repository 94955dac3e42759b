// salvor-cli backup DEFINITION --scheduled: the run that a timer or cron starts. It never waits
// on a terminal, appends one line to the run log, and sends a desktop notification when the run
// failed, was cancelled or found section folders missing. An encrypted definition's password
// comes from --password-file, SALVOR_PASSWORD_FILE or the keyring, never from a question. Exit
// codes as `backup`.
#include <chrono>
#include <ctime>
#include <exception>

#include "backup/TBackupEngine.h"
#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/TScheduledBackupView.h"
#include "cli/Terminal.h"
#include "definitions/TSecDefinitionList.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"
#include "schedule/Notify.h"
#include "schedule/RunLog.h"
#include "schedule/ScheduleDefinition.h"
#include "schedule/ScheduleStatus.h"
#include "routines/Translate.h"

namespace salvor::cli {

namespace {

// The text of an error for the log and the notification: its text and the file concerned.
std::string ErrorText(const std::exception& e) {
  std::string text = e.what();
  if (const auto* fe = dynamic_cast<const TFileError*>(&e); fe && !fe->FileName().empty()) {
    text += ": " + fe->FileName();
  }
  return text;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// What a failed or cancelled run's notification adds when the previous backups are as they were
// (nothing pruned, nothing replaced): most runs that fail end before their commit.
const char* const kEarlierIntact =
    TrNoop("ScheduledBackup", "As cópias anteriores estão intactas.");

// Writes the log line and, when the run needs the user's attention, the notification; intact:
// the run left the earlier backups as they were.
void Report(TRunRecord& record, const std::string& name, const std::vector<std::string>& missing,
            std::chrono::steady_clock::time_point start, bool intact) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  record.Tenths = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 100;
  try {
    AppendRunRecord(record);
  } catch (const std::exception& e) {
    PrintError(
        Fill(Tr("ScheduledBackup", "salvor-cli: o registo de execuções não pôde ser escrito: %1"),
             ErrorText(e)));
  }
  const std::string after = intact ? " " + Tr("ScheduledBackup", kEarlierIntact) : std::string();
  if (record.Result == "Erro!") {
    NotifyDesktop(Tr("ScheduledBackup", "Salvor: a cópia de segurança falhou"),
                  name + ": " + record.Text + after);
  } else if (record.Result == "Cancelado") {
    NotifyDesktop(Tr("ScheduledBackup", "Salvor: a cópia de segurança foi cancelada"),
                  name + ": " + record.Text + after);
  } else if (!missing.empty()) {
    NotifyDesktop(
        Tr("ScheduledBackup", "Salvor: pastas de origem em falta"),
        Fill(Tr("ScheduledBackup", "%1: a cópia foi feita sem %2"), name, Joined(missing)));
  }
}

}  // namespace

int RunScheduledBackup(const std::string& definition, bool allow_missing,
                       const std::string& password_file) {
  const auto start = std::chrono::steady_clock::now();
  const std::string file = AbsoluteDefinitionPath(FromUtf8(definition));
  TRunRecord record;
  record.When = LogTimeText(std::time(nullptr));
  record.Definition = file;
  std::string name = NameOf(file);
  // A failed run never prunes; it leaves the earlier backups as they were unless its own set
  // replaced the previous one (a run without history whose last step failed).
  bool intact = true;
  auto fail = [&](const std::string& text) {
    PrintError("salvor-cli: " + text);
    record.Result = "Erro!";
    record.Text = text;
    Report(record, name, {}, start, intact);
    return kExitError;
  };

  if (!FileExists(file)) {
    return fail(Fill(Tr("ScheduledBackup", "o ficheiro de definição não existe: %1"), file));
  }
  try {
    TMyBackup backup;
    backup.Load(file);
    if (!backup.Label.empty()) name = backup.Label;
    if (HasFlags(backup.Options, kOptDiskettes)) {
      return fail(DisketteScheduleRefusal() + " " + file);
    }
  } catch (const std::exception& e) {
    return fail(ErrorText(e));
  }

  TCliPasswordSource passwords({.PasswordFile = password_file, .Ask = false});
  TPasswordSourceScope password_scope(&passwords);
  TScheduledBackupView view(allow_missing);
  TBackupEngine engine(view);
  view.SetEngine(&engine);
  if (!engine.Open(file)) {
    return fail(Fill(Tr("ScheduledBackup", "o ficheiro de definição não existe: %1"), file));
  }
  TInterruptGuard interrupts;
  std::string error;
  try {
    engine.Run();
  } catch (const TBuildStopped&) {
    error = Tr("ScheduledBackup", "a definição tem secções que se referem umas às outras em ciclo");
  } catch (const std::exception& e) {
    error = ErrorText(e);
  }
  view.ClearLine();
  intact = engine.EarlierSetsIntact();
  if (const TMyBackup* built = engine.Definition()) {
    record.Files = built->TotalFiles;
    record.Bytes = built->TotalSize;
  }
  if (!error.empty()) return fail(error);
  if (view.RefusedMissing()) {
    // Nobody is there to answer: the previous archive is kept rather than replaced by one
    // without those folders' files.
    return fail(Fill(Tr("ScheduledBackup", "pastas de origem em falta, a cópia não foi feita: %1"),
                     Joined(view.MissingFolders())));
  }
  if (!engine.Completed()) {
    record.Result = "Cancelado";
    record.Text = !view.Question().empty() ? view.Question()
                  : !view.Errors().empty() ? view.Errors().back()
                                           : Tr("ScheduledBackup", "interrompida");
    Report(record, name, view.MissingFolders(), start, intact);
    return kExitCancelled;
  }
  record.Result = "Terminado";
  record.Text = engine.FirstVolumeName();
  if (!view.MissingFolders().empty()) {
    record.Text +=
        Fill(Tr("ScheduledBackup", " (pastas em falta: %1)"), Joined(view.MissingFolders()));
  }
  Report(record, name, view.MissingFolders(), start, intact);
  PrintLine(engine.FirstVolumeName());
  return kExitOk;
}

}  // namespace salvor::cli
