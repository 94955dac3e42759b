// salvor-cli verify FIRST_VOLUME [--quick | --compare [--target DIR] [--first-section DIR]]:
// joins the volumes, expands every entry in memory and checks the archive's structure without
// writing anything. With the archive's check file (BASE.ZPC) each volume's digest is checked
// first and each file's content after; --quick checks the volumes' digests only. Without a check
// file a line says that only the structure could be checked. Standard output gets one line per problem and then "OK: N ficheiros verificados" or
// "ERRO: N problemas" ("1 ficheiro verificado", "1 problema" for one). With --compare each file
// is also compared with the file on disk where a restore with the same --target / --first-section
// would write it; the counts of identical, different and missing files and the first ten of each
// kind that differs follow. A recovery file beside the archive is checked against its own digests
// (with --quick too): one that is damaged or another set's is a problem line naming it. When
// the archive has problems and a recovery file lies beside it, a line says whether
// `salvor-cli repair` can repair them. Progress and diskette prompts use standard error. Exit codes: 0 no
// problem (and, comparing, every file identical), 1 problems or files that differ or are missing, 2
// wrong usage, 3 cancelled.
#include <unistd.h>

#include "archive/SetCommit.h"
#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/RestoreDestinations.h"
#include "cli/TTerminalRestoreView.h"
#include "cli/Terminal.h"
#include "cli/TerminalPrompt.h"
#include "integrity/RecoveryRepair.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

int RunVerify(const std::vector<std::string>& args) {
  std::string volume, target, first_section, password_file;
  bool compare = false, quick = false;
  for (size_t i = 0; i < args.size(); ++i) {
    bool bad = false;
    if (args[i] == "--compare") {
      compare = true;
    } else if (args[i] == "--quick") {
      quick = true;
    } else if (TakeOption(args, i, "--target", target, bad) ||
               TakeOption(args, i, "--first-section", first_section, bad) ||
               TakeOption(args, i, "--password-file", password_file, bad)) {
      if (bad) return UsageError("verify");
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      return UsageError("verify");
    } else if (volume.empty()) {
      volume = args[i];
    } else {
      return UsageError("verify");
    }
  }
  if (volume.empty() || (quick && compare) ||
      (!compare && (!target.empty() || !first_section.empty()))) {
    return UsageError("verify");
  }
  TCliPasswordSource passwords({.PasswordFile = password_file});
  TPasswordSourceScope password_scope(&passwords);

  // A commit of this archive that a killed run left half-way is finished or undone first: what
  // is verified is the one whole archive.
  const std::string first = FromUtf8(volume);
  const std::string file_name = NameOf(first);
  const size_t dot = file_name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    const std::string dir = DirectoryOf(first);
    ResolveCommit(dir.empty() ? "." : dir, file_name.substr(0, dot));
  }

  TTerminalRestoreView view(::isatty(STDERR_FILENO) == 1);
  std::vector<std::string> dirs, roots;
  if (compare) {
    // Where a restore would write each section.
    TRestoreEngine engine(view);
    if (engine.OpenArchive(FromUtf8(volume), rmVerify)) {
      ApplyDestinations(engine, target, first_section);
      for (const auto& section : engine.Catalogue().Sections) dirs.push_back(section->Path);
      roots = engine.DestinationRoots();
    }
  }
  TArchiveVerifier verifier(view);
  view.SetCancel([&verifier] { verifier.RequestCancel(); });
  TInterruptGuard interrupts;
  const TVerifyReport report = verifier.Verify(FromUtf8(volume), compare ? &dirs : nullptr,
                                                 compare ? &roots : nullptr, quick);
  view.ClearLine();
  if (!report.structure_only.empty()) PrintLine(report.structure_only);
  for (const auto& problem : report.problems) PrintLine(ShownText(problem));
  if (report.cancelled && report.problems.empty()) {
    PrintError(Tr("VerifyCommand", "Cancelado"));
    return kExitCancelled;
  }
  if (report.compared) PrintLine(ComparisonText(report));
  if (report.problems.empty()) {
    PrintLine(Fill(Tr("VerifyCommand", "OK: %1"),
                   quick && report.checksums
                       ? CountText(report.volumes_checked, Tr("VerifyCommand", "volume verificado"),
                                   Tr("VerifyCommand", "volumes verificados"))
                       : CountText(report.files_checked, Tr("VerifyCommand", "ficheiro verificado"),
                                   Tr("VerifyCommand", "ficheiros verificados"))));
    return report.different + report.missing == 0 ? kExitOk : kExitError;
  }
  // What a repair can do is said of damage to the archive, not of its recovery file's alone, and
  // a recovery file already said to be unusable is not said so twice.
  if (report.problems.size() > (report.recovery_problem.empty() ? 0u : 1u)) {
    const TRepairOutlook outlook = RepairOutlookOf(first, "salvor-cli repair " + volume);
    if (!outlook.line.empty() && report.recovery_problem.rfind(outlook.line, 0) != 0) {
      PrintLine(ShownText(outlook.line));
    }
  }
  PrintLine(Fill(Tr("VerifyCommand", "ERRO: %1"),
                 CountText(static_cast<int64_t>(report.problems.size()),
                           Tr("VerifyCommand", "problema"), Tr("VerifyCommand", "problemas"))));
  return kExitError;
}

}  // namespace salvor::cli
