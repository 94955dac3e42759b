// The log of scheduled runs: $XDG_STATE_HOME/salvor/runs.log (default ~/.local/state/salvor/),
// one line per run, fields separated by tabs, UTF-8: the local date and time, the definition,
// the result ("Terminado", "Erro!", "Cancelado"), files, bytes, seconds, and the first volume or
// the error text. Lines are appended whole; a log over 1 MB is renamed to runs.log.1 first.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace salvor {

struct TRunRecord {
  std::string When;        // "2026-12-08 02:30:00", local time
  std::string Definition;  // as the program's texts
  std::string Result;      // "Terminado", "Erro!" or "Cancelado"
  int64_t Files = 0;
  int64_t Bytes = 0;
  int64_t Tenths = 0;  // duration in tenths of a second
  std::string Text;    // first volume, or the error text

  bool Failed() const { return Result != "Terminado"; }
};

// A record's result as a person reads it: "Terminado", "Erro!" or "Cancelado" in the chosen
// language (the log keeps the Portuguese word, which the program compares); any other text as it
// is.
std::string RunResultShown(const std::string& result);

// The log file's name.
std::string RunLogFile();

// The line of a record, with its line end; tabs and control characters inside fields become
// blanks, so that a field never shifts the ones after it.
std::string RunRecordLine(const TRunRecord& record);
// Reads a line back (without its line end); false for a line that is not a record.
bool ParseRunRecordLine(const std::string& line, TRunRecord& record);

// "YYYY-MM-DD hh:mm:ss" of a time, local.
std::string LogTimeText(std::time_t when);

// Appends the record to the log, making its directory when missing. Throws TFileError.
void AppendRunRecord(const TRunRecord& record);

// The last record of a definition in the log (its last 1 MB), if any. Never throws.
std::optional<TRunRecord> LastRunOf(const std::string& definition);

}  // namespace salvor
