#include <cstdio>

#include "cli/Command.h"

namespace salvor::cli {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> commands = {
      {"show", "DEFINITION [--json]", "loads and builds a definition (.ZDF) and prints it",
       RunShow},
      {"backup", "DEFINITION [--format] [--allow-missing] [--scheduled] [--jobs N]",
       "runs a definition as a backup (--format: clear each new diskette; --allow-missing: go on "
       "without missing section directories; --jobs: files compressed at once, default one per "
       "core)",
       RunBackup},
      {"restore",
       "FIRST_VOLUME [--target DIR | --into DIR] [--first-section DIR] [--include MASK]... "
       "[--exclude MASK]... [--overwrite-newer]",
       "restores the files of a backup (all, or those the masks choose; keeps newer files unless "
       "--overwrite-newer; --into: each section in a folder named after its last component)",
       RunRestore},
      {"list", "FIRST_VOLUME [--json]", "lists the catalogue of a backup", RunList},
      {"find", "MASK FIRST_VOLUME... [--json] | MASK --definition DEFINITION [--json]",
       "finds the files that a mask chooses in the backups given, or in every version that a "
       "definition keeps",
       RunFind},
      {"versions", "DEFINITION [--json]",
       "lists the backups a definition keeps, newest first, with the rules that keep them",
       RunVersions},
      {"prune", "DEFINITION [--dry-run]",
       "deletes the earlier backups that the definition's keep rule no longer names", RunPrune},
      {"verify", "FIRST_VOLUME [--quick | --compare [--target DIR] [--first-section DIR]]",
       "decodes every entry of a backup and checks its structure and, with its check file, the "
       "checksums of its volumes and files (--quick: the volumes only; --compare: and compares "
       "each file with the one on disk)",
       RunVerify},
      {"repair", "FIRST_VOLUME",
       "rebuilds the damaged blocks and missing volumes of a backup from its recovery file "
       "(BASE.ZPR), each volume under a temporary name then renamed; refuses damage beyond what "
       "the recovery data can rebuild, changing nothing",
       RunRepair},
      {"schedule", "DEFINITION --daily HH:MM | --weekly DAY HH:MM | --monthly D HH:MM | --off | --list",
       "runs a definition by itself on a schedule (systemd user timer or crontab)", RunSchedule},
      {"codec", "compress|expand IN OUT", "runs a whole file through the LZSS codec", RunCodec},
  };
  return commands;
}

int UsageError(const char* command_name) {
  for (const auto& c : Commands()) {
    if (std::string(c.name) == command_name) {
      std::fprintf(stderr, "usage: salvor-cli %s %s\n", c.name, c.usage);
      return kExitUsage;
    }
  }
  std::fprintf(stderr, "usage: salvor-cli COMMAND ...\n");
  return kExitUsage;
}

}  // namespace salvor::cli
