// salvor-cli verify FIRST_VOLUME: joins the volumes, expands every entry in memory and checks the
// archive's structure without writing anything. Standard output gets one line per problem and
// then "OK: N ficheiros verificados" or "ERRO: N problemas"; progress and diskette prompts use
// standard error. Exit codes: 0 no problem, 1 problems, 2 wrong usage, 3 cancelled.
#include <unistd.h>

#include "cli/Command.h"
#include "cli/TTerminalBackupView.h"
#include "cli/TTerminalRestoreView.h"
#include "cli/Terminal.h"
#include "platform/Cp1252.h"
#include "restore/TArchiveVerifier.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

int RunVerify(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || (args[0][0] == '-' && args[0] != "-")) {
    return UsageError("verify");
  }
  TTerminalRestoreView view(::isatty(STDERR_FILENO) == 1);
  TArchiveVerifier verifier(view);
  view.SetCancel([&verifier] { verifier.RequestCancel(); });
  TInterruptGuard interrupts;
  const TVerifyReport report = verifier.Verify(FromUtf8(args[0]));
  view.ClearLine();
  for (const auto& problem : report.problems) PrintLine(problem);
  if (report.cancelled && report.problems.empty()) {
    PrintError("Cancelado");
    return kExitCancelled;
  }
  if (report.problems.empty()) {
    PrintLine("OK: " + IntToText(report.files_checked) + " ficheiros verificados");
    return kExitOk;
  }
  PrintLine("ERRO: " + IntToText(static_cast<int64_t>(report.problems.size())) + " problemas");
  return kExitError;
}

}  // namespace salvor::cli
