// salvor-cli versions DEFINITION [--json] and prune DEFINITION [--dry-run]: the backups that a
// definition keeps in its destination and the keep rule applied to them.
//
// versions prints one line per set, newest first: first volume, completion time (local), files,
// bytes (thousands grouped) and the rules that keep it in words ("mais recente, últimas"),
// tab-separated; a set that is not a whole archive of the
// definition shows "incompleto: " and why. --json prints one object per line with first_volume,
// completed, files, bytes, kept_by (and problem for an incomplete set).
// prune deletes the whole sets the rule no longer names (never the newest, never an incomplete
// set), or with --dry-run prints what it would delete. The newest set is first read back against
// its check file: when it is damaged nothing is deleted, standard error says which set and that
// the earlier ones were kept, and the exit code is 1. "apagado: " and a first volume is printed
// once a set is deleted; a file that cannot be deleted is named with the error (the set is kept
// whole). A run of the definition under way refuses the prune (exit 1). Both take
// --password-file F for an encrypted definition (TCliPasswordSource). Exit codes: 0 done, 1 an
// error, 2 usage.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "archive/BackupChecks.h"
#include "platform/DestinationLock.h"
#include "archive/DestinationTemp.h"
#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/HistoryOfDefinition.h"
#include "cli/RestoreDestinations.h"
#include "cli/Terminal.h"
#include "definitions/TMyBackup.h"
#include "history/DefinitionHistory.h"
#include "history/NeededSets.h"
#include "history/Prune.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

std::string CompletedText(int64_t seconds, char between) {
  const TCivilTime t = SystemLocalTime(seconds);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", t.year, t.month, t.day,
                between, t.hour, t.minute, t.second);
  return text;
}

namespace {

// The arguments: one definition, the flag allowed and --password-file F; false for anything
// else.
bool ReadArguments(const std::vector<std::string>& args, const std::string& flag,
                   std::string& definition, bool& flag_given, std::string& password_file) {
  flag_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool bad = false;
    if (TakeOption(args, i, "--password-file", password_file, bad)) {
      if (bad) return false;
    } else if (arg == flag) {
      flag_given = true;
    } else if ((!arg.empty() && arg[0] == '-') || !definition.empty()) {
      return false;
    } else {
      definition = arg;
    }
  }
  return !definition.empty();
}

}  // namespace

int RunVersions(const std::vector<std::string>& args) {
  std::string name;
  bool json = false;
  std::string password_file;
  if (!ReadArguments(args, "--json", name, json, password_file)) return UsageError("versions");
  TCliPasswordSource passwords({.PasswordFile = password_file});
  TPasswordSourceScope password_scope(&passwords);
  TMyBackup definition;
  const TPrunePlan plan = PlanOfDefinition(FromUtf8(name), definition);
  for (size_t i = 0; i < plan.versions.size(); ++i) {
    const TArchiveVersion& v = plan.versions[i];
    if (json) {
      const std::string kept_by = v.whole ? KeptByText(plan.kept_by[i]) : std::string();
      nlohmann::ordered_json line = {{"first_volume", ToUtf8(v.first_volume)},
                                     {"completed", CompletedText(v.completed, 'T')},
                                     {"files", v.file_count},
                                     {"encrypted_unread", v.sealed_unread},
                                     {"bytes", v.bytes},
                                     {"kept_by", kept_by}};
      if (!v.whole) line["problem"] = ToUtf8(v.problem);
      // A version that stores only what changed: the sets it reads the rest from.
      const TVersionNeeds needs = NeedsOf(plan.versions, i);
      if (!needs.sets.empty() || needs.missing > 0) {
        nlohmann::ordered_json sets = nlohmann::ordered_json::array();
        for (const size_t c : needs.sets) sets.push_back(ToUtf8(plan.versions[c].first_volume));
        line["needs"] = sets;
        if (needs.missing > 0) line["needs_missing"] = needs.missing;
      }
      const std::string text = line.dump() + "\n";
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      const std::string needs = v.whole ? NeedsText(plan.versions, i) : std::string();
      PrintLine(ShownText(v.first_volume) + "\t" + CompletedText(v.completed, ' ') + "\t" +
                (v.sealed_unread ? Tr("HistoryCommands", "cifrada") : GroupedCount(v.file_count)) +
                "\t" + GroupedCount(v.bytes) + "\t" +
                (v.whole ? KeptByWords(plan.kept_by[i])
                         : Fill(Tr("HistoryCommands", "incompleto: %1"), ShownText(v.problem))) +
                (needs.empty() ? std::string() : "\t" + needs));
    }
  }
  return kExitOk;
}

int RunPrune(const std::vector<std::string>& args) {
  std::string name;
  bool dry_run = false;
  std::string password_file;
  if (!ReadArguments(args, "--dry-run", name, dry_run, password_file)) return UsageError("prune");
  TCliPasswordSource passwords({.PasswordFile = password_file});
  TPasswordSourceScope password_scope(&passwords);
  const std::string file = FromUtf8(name);
  // No run of the definition may be writing the sets while they are listed and deleted.
  std::unique_ptr<TDestinationLock> lock;
  if (FileExists(file)) {
    TMyBackup loaded;
    loaded.Load(file);
    lock = std::make_unique<TDestinationLock>(MapDrivePath(loaded.Destination), loaded.Label,
                                              file);
    // What an earlier prune could not delete, under the label's temporary names.
    if (!dry_run && !IsDisketteDestination(loaded)) {
      RemoveLeftovers(MapDrivePath(loaded.Destination), loaded.Label);
    }
  }
  TMyBackup definition;
  TPrunePlan plan = PlanOfDefinition(file, definition);
  // Without a rule the earlier sets are the user's own to delete: nothing is pruned.
  if (!definition.Keep.Any()) {
    PrintError(Tr("HistoryCommands",
                  "A definição não tem regra de histórico (KeepLast, KeepDaily, KeepWeekly, "
                  "KeepMonthly): nada foi apagado."));
    return kExitError;
  }
  for (const std::string& warning : plan.warnings) PrintError(warning);
  CheckNewest(plan);
  if (!plan.newest_damage.empty()) {
    PrintError(plan.newest_damage);
    return kExitError;
  }
  if (dry_run) {
    for (const size_t i : plan.doomed) {
      PrintLine(
          Fill(Tr("HistoryCommands", "apagaria: %1"), ShownText(plan.versions[i].first_volume)));
    }
    return kExitOk;
  }
  // Each set is named once it is gone; a failure names the file and why, and keeps the set.
  const std::vector<std::string> failed = CarryOutPrune(plan, [](const TArchiveVersion& version) {
    PrintLine(Fill(Tr("HistoryCommands", "apagado: %1"), ShownText(version.first_volume)));
  });
  for (const std::string& warning : failed) PrintError(warning);
  return failed.empty() ? kExitOk : kExitError;
}

}  // namespace salvor::cli
