// A salvor-cli subcommand. Each command lives in its own file and is listed in Commands.cpp.
// Run() receives the arguments after the command's name and returns the exit code:
// 0 success ("Terminado"), 1 an error, 2 wrong usage, 3 cancelled.
#pragma once

#include <string>
#include <vector>

namespace salvor::cli {

enum : int { kExitOk = 0, kExitError = 1, kExitUsage = 2, kExitCancelled = 3 };

// usage and description are the Portuguese source texts, marked in the table with
// TrNoop("Commands", ...): shown through Tr("Commands", ...).
struct TCommand {
  const char* name;         // as typed; never translated
  const char* usage;        // arguments, e.g. "DEFINIÇÃO [--json]"
  const char* description;  // one line
  int (*run)(const std::vector<std::string>& args);
};

const std::vector<TCommand>& Commands();

// The commands, one per file.
int RunShow(const std::vector<std::string>& args);
int RunCodec(const std::vector<std::string>& args);
int RunBackup(const std::vector<std::string>& args);
int RunRestore(const std::vector<std::string>& args);
int RunList(const std::vector<std::string>& args);
int RunVerify(const std::vector<std::string>& args);
int RunRepair(const std::vector<std::string>& args);
int RunFind(const std::vector<std::string>& args);
int RunVersions(const std::vector<std::string>& args);
int RunPrune(const std::vector<std::string>& args);
int RunSchedule(const std::vector<std::string>& args);
int RunPasswd(const std::vector<std::string>& args);
// The run that a schedule starts (backup DEFINITION --scheduled [--password-file F]); the names
// as given (UTF-8; password_file "" when none).
int RunScheduledBackup(const std::string& definition, bool allow_missing,
                       const std::string& password_file);

// After a verify or a restore that found damage: the line that says whether the archive's
// recovery file can repair it (with the repair command to run), on standard output or standard
// error; nothing when it has no recovery file. volume: the first volume as the user gave it.
void PrintRepairOutlook(const std::string& volume, bool on_error);

// Prints "utilização: salvor-cli " + the named command and its usage (in the chosen language) on
// standard error; returns kExitUsage.
int UsageError(const char* command_name);

}  // namespace salvor::cli
