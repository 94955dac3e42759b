// salvor-cli backup DEFINITION [--format] [--allow-missing]: runs a definition as a backup with a
// terminal view. A section directory that is missing or unreadable refuses the run (exit 1)
// unless --allow-missing is given.
// Standard output gets the first volume's path on success; everything else goes to standard
// error. Exit codes: 0 "Terminado", 1 an error, 2 wrong usage, 3 "Cancelado".
#include <unistd.h>

#include <exception>

#include "backup/TBackupEngine.h"
#include "cli/Command.h"
#include "cli/TTerminalBackupView.h"
#include "cli/Terminal.h"
#include "definitions/TSecDefinitionList.h"
#include "platform/Cp1252.h"

namespace salvor::cli {

int RunBackup(const std::vector<std::string>& args) {
  std::string definition;
  bool format = false;
  bool allow_missing = false;
  bool scheduled = false;
  for (const auto& arg : args) {
    if (arg == "--format") {
      format = true;
    } else if (arg == "--allow-missing") {
      allow_missing = true;
    } else if (arg == "--scheduled") {
      scheduled = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return UsageError("backup");
    } else if (definition.empty()) {
      definition = arg;
    } else {
      return UsageError("backup");
    }
  }
  if (definition.empty()) return UsageError("backup");
  if (scheduled) return RunScheduledBackup(definition);

  const std::string file = FromUtf8(definition);
  TTerminalBackupView view(::isatty(STDERR_FILENO) == 1, format, allow_missing);
  TBackupEngine engine(view);
  view.SetEngine(&engine);
  if (!engine.Open(file)) {
    PrintError(T("salvor-cli: o ficheiro de definição não existe: ") + file);
    return kExitError;
  }
  TInterruptGuard interrupts;
  try {
    engine.Run();
  } catch (const TBuildStopped&) {
    view.ClearLine();
    PrintError("Erro!");  // the deadlock message is already on standard error
    return kExitError;
  } catch (const std::exception& e) {
    view.ClearLine();
    const int code = ReportException(e);
    PrintError("Erro!");  // the run's last stage, as the window shows it
    return code;
  }
  if (view.RefusedMissing()) return kExitError;
  if (!engine.Completed()) return kExitCancelled;
  PrintLine(engine.FirstVolumeName());
  return kExitOk;
}

}  // namespace salvor::cli
