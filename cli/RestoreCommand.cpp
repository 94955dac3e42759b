// salvor-cli restore FIRST_VOLUME [--target DIR | --into DIR] [--first-section DIR] [--include MASK]...
// [--exclude MASK]... [--overwrite-newer]: restores the files of a backup with a terminal view;
// with --include only the files that a mask chooses, without those that an --exclude mask
// chooses (masks as MaskChoosesFile reads them: a name, or a path with "/" below the section).
// --target puts every section below DIR, keeping its recorded path (/home/ana/docs goes to
// DIR/home/ana/docs; C:\DADOS to DIR/C/DADOS); --first-section sends the first section, and the
// sections recorded below it, to DIR, and alone sends the whole backup there as "&Mudar destino"
// does; --into puts each section in a folder of DIR named after the section's last component
// (/home/ana/docs goes to DIR/docs, a section recorded below it below DIR/docs) and goes with
// neither of the other two. Files at their destinations that are newer than their copies are kept (and counted)
// unless --overwrite-newer is given. Progress and messages go to standard error; a restore that
// fails on a damaged archive with a recovery file ends with the line saying whether `salvor-cli
// repair` can repair it. Exit codes:
// 0 "Terminado", 1 "Erro!" or an error (also when the masks choose no file), 2 wrong usage,
// 3 "Cancelado". --password-file F: the password of an encrypted backup (TCliPasswordSource).
#include <unistd.h>

#include <exception>

#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/RestoreDestinations.h"
#include "cli/TTerminalRestoreView.h"
#include "cli/Terminal.h"
#include "cli/TerminalPrompt.h"
#include "platform/Cp1252.h"
#include "archive/EntrySelection.h"
#include "restore/TRestoreEngine.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"

namespace salvor::cli {

int RunRestore(const std::vector<std::string>& args) {
  std::string volume, target, first_section, into, mask, password_file;
  std::vector<std::string> include, exclude;
  bool overwrite_newer = false;
  for (size_t i = 0; i < args.size(); ++i) {
    bool bad = false;
    if (args[i] == "--overwrite-newer") {
      overwrite_newer = true;
    } else if (TakeOption(args, i, "--target", target, bad) ||
               TakeOption(args, i, "--first-section", first_section, bad) ||
               TakeOption(args, i, "--into", into, bad) ||
               TakeOption(args, i, "--password-file", password_file, bad)) {
      if (bad) return UsageError("restore");
    } else if (TakeOption(args, i, "--include", mask, bad)) {
      if (bad) return UsageError("restore");
      include.push_back(FromUtf8(mask));
    } else if (TakeOption(args, i, "--exclude", mask, bad)) {
      if (bad) return UsageError("restore");
      exclude.push_back(FromUtf8(mask));
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      return UsageError("restore");
    } else if (volume.empty()) {
      volume = args[i];
    } else {
      return UsageError("restore");
    }
  }
  if (volume.empty()) return UsageError("restore");
  if (!into.empty() && (!target.empty() || !first_section.empty())) return UsageError("restore");

  TCliPasswordSource passwords({.PasswordFile = password_file});
  TPasswordSourceScope password_scope(&passwords);

  TTerminalRestoreView view(::isatty(STDERR_FILENO) == 1);
  TRestoreEngine engine(view);
  view.SetCancel([&engine] { engine.RequestCancel(); });
  bool recognised = false;
  try {
    recognised = engine.OpenArchive(FromUtf8(volume), rmRestore);
  } catch (const std::exception& error) {
    // Volume 1 missing or unreadable: the recovery data may bring it back.
    const int code = ReportException(error);
    PrintRepairOutlook(volume, true);
    return code;
  }
  if (!recognised) {
    PrintError(Tr("RestoreCommand", "O ficheiro não é uma cópia de segurança Salvor."));
    PrintRepairOutlook(volume, true);
    return kExitError;
  }
  for (const auto& warning : engine.LeftOutWarnings()) {
    PrintError(Fill(Tr("RestoreCommand", "salvor-cli: aviso: %1"), ShownText(warning)));
  }
  view.SetCatalogue(&engine.Catalogue());
  view.SetNewerAnswer(overwrite_newer ? TRestoreView::TNewerAnswer::Replace
                                      : TRestoreView::TNewerAnswer::Keep);
  if (!include.empty() || !exclude.empty()) {
    TEntryPicks picks = PickByMasks(engine.Catalogue(), include, exclude);
    if (PickedCount(engine.Catalogue(), picks) == 0) {
      PrintError(Tr("RestoreCommand", "Nenhum ficheiro da cópia corresponde à selecção."));
      return kExitError;
    }
    view.SetSelection(picks);
    engine.SetSelection(std::move(picks));
  }
  if (!into.empty()) {
    engine.SetIntoFolder(FromUtf8(into));
  } else {
    ApplyDestinations(engine, target, first_section);
  }

  TInterruptGuard interrupts;
  engine.Execute();
  switch (engine.LastResult()) {
    case TRestoreStatus::Done:
      return kExitOk;
    case TRestoreStatus::Cancelled:
      return kExitCancelled;
    default:
      PrintRepairOutlook(volume, true);
      return kExitError;
  }
}

}  // namespace salvor::cli
