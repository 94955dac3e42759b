// salvor-cli find MASK FIRST_VOLUME... [--json]: every file that the mask chooses in the backups
// given (a name such as "*.doc", or a path with "/" below the section, as `restore --include`
// reads it). One line per file: the backup's first volume, its date, the section's path, the
// name, the size and the file's time, separated by tabs. With --json, one JSON object per line
// per file (raw values). A backup that cannot be read is reported on standard error and the
// others are still searched. Exit codes: 0 found, 1 nothing found or a backup not read, 2 wrong
// usage. With --definition, the backups are every whole version that the definition keeps,
// newest first; each line names the version's first volume and, as its date, when that backup
// was made (JSON adds it as "completed"), not the date the definition carries. --password-file F:
// the password of encrypted backups (TCliPasswordSource).
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/RestoreDestinations.h"
#include "cli/HistoryOfDefinition.h"
#include "history/RetentionRule.h"
#include "definitions/TMyBackup.h"
#include "cli/Terminal.h"
#include "platform/Cp1252.h"
#include "archive/BackupFinder.h"
#include "restore/CatalogueText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

// The date column: when the backup was made when it is known (seconds since 1970), otherwise
// the date its catalogue carries.
std::string DateColumn(const TFoundFile& f, int64_t completed) {
  if (completed == 0) return FormatDatePattern("dd mmm yyyy,hh:mm:ss", f.date);
  const TCivilTime t = SystemLocalTime(completed);
  try {
    return FormatDatePattern("dd mmm yyyy,hh:mm:ss",
                             EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second));
  } catch (const std::exception&) {
    return CompletedText(completed, ' ');  // a year that a date value cannot hold
  }
}

void PrintFound(const TFoundFile& f, bool json, int64_t completed) {
  if (json) {
    nlohmann::ordered_json line = {{"volume", ToUtf8(f.volume)},
                                         {"date", f.date},
                                         {"title", ToUtf8(f.title)},
                                         {"section", EscapedUtf8(f.section)},
                                         {"section_index", f.section_index},
                                         {"name", EscapedUtf8(f.item.Name)},
                                         {"size", f.item.Size},
                                         {"time", f.item.Time},
                                         {"stored_size", f.item.StoredSize}};
    if (completed != 0) line["completed"] = CompletedText(completed, 'T');
    const std::string text = line.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return;
  }
  // Texts from the archive lose their control characters, tabs included, so that they can
  // neither reach the terminal nor shift the columns.
  PrintLine(ShownText(f.volume) + "\t" + DateColumn(f, completed) + "\t" +
            ShownText(f.section) + "\t" + ShownText(f.item.Name) + "\t" + GroupedSize(f.item.Size) +
            "\t" + FileTimeText(f.item.Time));
}

}  // namespace

int RunFind(const std::vector<std::string>& args) {
  std::vector<std::string> plain;
  bool json = false;
  std::string definition_file, password_file;
  for (size_t a = 0; a < args.size(); ++a) {
    const std::string& arg = args[a];
    bool bad = false;
    if (TakeOption(args, a, "--password-file", password_file, bad)) {
      if (bad) return UsageError("find");
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--definition" && a + 1 < args.size() && definition_file.empty()) {
      definition_file = args[++a];
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return UsageError("find");
    } else {
      plain.push_back(arg);
    }
  }
  TCliPasswordSource passwords({.PasswordFile = password_file});
  TPasswordSourceScope password_scope(&passwords);
  // The completion time of each backup searched, by first volume (with --definition).
  std::vector<int64_t> completed;
  if (!definition_file.empty()) {
    if (plain.size() != 1 || plain[0].empty()) return UsageError("find");
    TMyBackup definition;
    const TPrunePlan plan = PlanOfDefinition(FromUtf8(definition_file), definition);
    for (const TSearchTarget& version : WholeVersions(plan.versions)) {
      plain.push_back(ToUtf8(version.volume));
      completed.push_back(version.completed);
    }
    if (plain.size() == 1) {
      PrintError(Tr("FindCommand", "Nenhum ficheiro encontrado."));
      return kExitError;
    }
  }
  if (plain.size() < 2 || plain[0].empty()) return UsageError("find");

  const std::string mask = FromUtf8(plain[0]);
  bool all_read = true;
  size_t matches = 0;
  for (size_t i = 1; i < plain.size(); ++i) {
    std::vector<TFoundFile> found;
    try {
      if (!FindInBackup(FromUtf8(plain[i]), mask, found)) {
        PrintError(Fill(Tr("FindCommand", "%1: O ficheiro não é uma cópia de segurança Salvor."),
                        FromUtf8(plain[i])));
        all_read = false;
        continue;
      }
    } catch (const std::exception& e) {
      ReportException(e);
      all_read = false;
      continue;
    }
    const int64_t when = i - 1 < completed.size() ? completed[i - 1] : 0;
    for (const TFoundFile& f : found) PrintFound(f, json, when);
    matches += found.size();
    std::fflush(stdout);
  }
  if (matches == 0) PrintError(Tr("FindCommand", "Nenhum ficheiro encontrado."));
  return matches > 0 && all_read ? kExitOk : kExitError;
}

}  // namespace salvor::cli
