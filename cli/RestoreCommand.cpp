// salvor-cli restore FIRST_VOLUME [--target DIR] [--first-section DIR]: restores every file of a
// backup with a terminal view. --target puts every section below DIR, keeping its recorded path
// (/home/ana/docs goes to DIR/home/ana/docs; C:\DADOS to DIR/C/DADOS); --first-section moves the
// first section, and the sections recorded below it, to DIR as "&Mudar destino" does.
// Progress and messages go to standard error. Exit codes: 0 "Terminado", 1 "Erro!" or an
// error, 2 wrong usage, 3 "Cancelado".
#include <unistd.h>

#include <exception>

#include "cli/Command.h"
#include "cli/TTerminalBackupView.h"
#include "cli/TTerminalRestoreView.h"
#include "cli/Terminal.h"
#include "platform/Cp1252.h"
#include "restore/TRestoreEngine.h"

namespace salvor::cli {

namespace {

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::string& value, bool& bad) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      bad = true;
      return true;
    }
    value = args[++i];
    return true;
  }
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    bad = value.empty();
    return true;
  }
  return false;
}

}  // namespace

int RunRestore(const std::vector<std::string>& args) {
  std::string volume, target, first_section;
  for (size_t i = 0; i < args.size(); ++i) {
    bool bad = false;
    if (TakeOption(args, i, "--target", target, bad) ||
        TakeOption(args, i, "--first-section", first_section, bad)) {
      if (bad) return UsageError("restore");
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      return UsageError("restore");
    } else if (volume.empty()) {
      volume = args[i];
    } else {
      return UsageError("restore");
    }
  }
  if (volume.empty()) return UsageError("restore");

  TTerminalRestoreView view(::isatty(STDERR_FILENO) == 1);
  TRestoreEngine engine(view);
  view.SetCancel([&engine] { engine.RequestCancel(); });
  if (!engine.OpenArchive(FromUtf8(volume), rmRestore)) {
    PrintError(T("O ficheiro não é uma cópia de segurança Salvor."));
    return kExitError;
  }
  view.SetCatalogue(&engine.Catalogue());
  if (!target.empty()) engine.SetTarget(FromUtf8(target));
  if (!first_section.empty()) engine.MoveFirstSection(FromUtf8(first_section));

  TInterruptGuard interrupts;
  engine.Execute();
  switch (engine.LastResult()) {
    case TRestoreStatus::Done:
      return kExitOk;
    case TRestoreStatus::Cancelled:
      return kExitCancelled;
    default:
      return kExitError;
  }
}

}  // namespace salvor::cli
