// salvor-cli backup DEFINITION [--format] [--allow-missing] [--jobs N] [--reread]
// [--password-file F]: runs a definition as a backup with a terminal view. A section directory
// that is missing or unreadable refuses the run (exit 1) unless --allow-missing is given; --jobs N compresses N files at once
// (1..64; default one per core); --reread reads every file even where the last version recorded
// it unchanged. An encrypted definition's password comes from TCliPasswordSource.
// Standard output gets the first volume's path on success; everything else goes to standard
// error. Exit codes: 0 "Terminado", 1 an error, 2 wrong usage, 3 "Cancelado".
#include <unistd.h>

#include <exception>
#include <string>

#include "backup/TBackupEngine.h"
#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/RestoreDestinations.h"
#include "cli/TTerminalBackupView.h"
#include "cli/Terminal.h"
#include "definitions/TSecDefinitionList.h"
#include "platform/Cp1252.h"
#include "routines/Translate.h"

namespace salvor::cli {

int RunBackup(const std::vector<std::string>& args) {
  std::string definition;
  bool format = false;
  bool allow_missing = false;
  bool scheduled = false;
  bool reread = false;
  int32_t jobs = 0;
  std::string password_file;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool bad = false;
    if (TakeOption(args, i, "--password-file", password_file, bad)) {
      if (bad) return UsageError("backup");
    } else if (arg == "--format") {
      format = true;
    } else if (arg == "--allow-missing") {
      allow_missing = true;
    } else if (arg == "--scheduled") {
      scheduled = true;
    } else if (arg == "--reread") {
      reread = true;
    } else if (arg == "--jobs" || arg.rfind("--jobs=", 0) == 0) {
      std::string value;
      if (arg == "--jobs") {
        if (i + 1 >= args.size()) return UsageError("backup");
        value = args[++i];
      } else {
        value = arg.substr(7);
      }
      if (value.empty() || value.size() > 2 ||
          value.find_first_not_of("0123456789") != std::string::npos) {
        return UsageError("backup");
      }
      jobs = std::stoi(value);
      if (jobs < 1 || jobs > 64) return UsageError("backup");
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return UsageError("backup");
    } else if (definition.empty()) {
      definition = arg;
    } else {
      return UsageError("backup");
    }
  }
  if (definition.empty()) return UsageError("backup");
  if (scheduled) return RunScheduledBackup(definition, allow_missing, password_file);

  TCliPasswordSource passwords({.PasswordFile = password_file});
  TPasswordSourceScope password_scope(&passwords);

  const std::string file = FromUtf8(definition);
  TTerminalBackupView view(::isatty(STDERR_FILENO) == 1, format, allow_missing);
  TBackupEngine engine(view);
  engine.SetJobs(jobs);
  engine.SetReread(reread);
  view.SetEngine(&engine);
  if (!engine.Open(file)) {
    PrintError(
        Fill(Tr("BackupCommand", "salvor-cli: o ficheiro de definição não existe: %1"), file));
    return kExitError;
  }
  TInterruptGuard interrupts;
  try {
    engine.Run();
  } catch (const TBuildStopped&) {
    view.ClearLine();
    PrintError(Tr("BackupCommand", "Erro!"));  // the deadlock message is already on standard error
    return kExitError;
  } catch (const std::exception& e) {
    view.ClearLine();
    const int code = ReportException(e);
    PrintError(Tr("BackupCommand", "Erro!"));  // the run's last stage, as the window shows it
    return code;
  }
  if (view.RefusedMissing()) return kExitError;
  if (!engine.Completed()) return kExitCancelled;
  PrintLine(engine.FirstVolumeName());
  return kExitOk;
}

}  // namespace salvor::cli
