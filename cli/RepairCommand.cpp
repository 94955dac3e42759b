// salvor-cli repair FIRST_VOLUME: with the archive's recovery file (BASE.ZPR) finds the damaged
// blocks and missing volumes, rebuilds each volume concerned under a temporary name beside it
// and renames it over the volume, one line per volume rebuilt on standard output, then
// "Terminado". An intact archive gives "Nada a reparar". Damage beyond what the recovery data can
// rebuild, and a recovery file that is missing, damaged or another archive's, are refused on
// standard error with nothing changed. Exit codes: 0 repaired or nothing to repair, 1 refused or
// an error, 2 wrong usage.
#include "archive/SetCommit.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "integrity/RecoveryRepair.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"

namespace salvor::cli {

int RunRepair(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || (args[0][0] == '-' && args[0] != "-")) {
    return UsageError("repair");
  }
  const std::string first = FromUtf8(args[0]);
  // A commit that a killed run left half-way is finished or undone first.
  const std::string file_name = NameOf(first);
  const size_t dot = file_name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    const std::string dir = DirectoryOf(first);
    ResolveCommit(dir.empty() ? "." : dir, file_name.substr(0, dot));
  }
  try {
    const TRepairScan scan = ScanForRepair(first);
    if (scan.Intact()) {
      PrintLine(Fill(Tr("RepairCommand", "Nada a reparar: os volumes de %1 estão intactos."),
                     ShownText(first)));
      if (scan.damaged_parity > 0) {
        PrintLine(
            Fill(Tr("RepairCommand", "O ficheiro de recuperação %1 tem %2: faça uma nova cópia."),
                 ShownText(scan.recovery_name),
                 CountText(scan.damaged_parity, Tr("RepairCommand", "bloco danificado"),
                           Tr("RepairCommand", "blocos danificados"))));
      }
      return kExitOk;
    }
    if (!scan.Repairable()) {
      PrintError(BeyondRepairText(scan));
      return kExitError;
    }
    for (const std::string& line : RepairVolumes(scan)) PrintLine(line);
    PrintLine(Tr("RepairCommand", "Terminado"));
    return kExitOk;
  } catch (const TRecoveryFileError& error) {
    PrintError(error.what());
    return kExitError;
  } catch (const TRefusedError& error) {
    PrintError(error.what());
    return kExitError;
  }
}

void PrintRepairOutlook(const std::string& volume, bool on_error) {
  const TRepairOutlook outlook = RepairOutlookOf(FromUtf8(volume), "salvor-cli repair " + volume);
  if (outlook.line.empty()) return;
  if (on_error) {
    PrintError(ShownText(outlook.line));
  } else {
    PrintLine(ShownText(outlook.line));
  }
}

}  // namespace salvor::cli
