/*
 * Writes and reads the tab-separated log of scheduled runs. RunRecordLine turns a record into one
 * UTF-8 line with control characters blanked. AppendRunRecord appends that line, after first
 * renaming a log over 1 MB to ".1". LastRunOf reads at most the last 1 MB back, parses each
 * complete line with ParseRunRecordLine and keeps the last match. Record texts are held in the
 * program's encoding and converted at the line boundary, while When is written and read as it is.
 */
#include "schedule/RunLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/AppendFile.h"
#include "platform/ChildProcess.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// 1 MB: both the size above which AppendRunRecord rotates and the tail that LastRunOf reads.
constexpr int64_t kRotateSize = 1 << 20;

// Blanks tabs, line ends and the other control bytes, so a field can neither split into two fields
// nor end the line.
std::string Field(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}

// Accepts plain decimal digits only, with no sign. The 18-digit limit keeps the value below 10^18,
// so value * 10 cannot overflow int64_t.
bool ToInt64(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Always yields one more field than there are tabs: "" gives one empty field, and "a\t" gives "a"
// and "".
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

// TrNoop marks the three words for the catalogue. Only these exact words are looked up; any other
// text, such as an error, is returned as stored.
std::string RunResultShown(const std::string& result) {
  static const char* const kResults[] = {TrNoop("RunLog", "Terminado"), TrNoop("RunLog", "Erro!"),
                                         TrNoop("RunLog", "Cancelado")};
  for (const char* known : kResults) {
    if (result == known) return Tr("RunLog", known);
  }
  return result;
}

std::string RunLogFile() {
  std::string state = FromUtf8Lossy(EnvironmentValue("XDG_STATE_HOME"));
  // An unset or relative XDG_STATE_HOME is ignored in favour of ~/.local/state.
  if (state.empty() || state[0] != '/') state = JoinPath(HomeDirectory(), ".local/state");
  return JoinPath(state, "salvor/runs.log");
}

std::string LogTimeText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string RunRecordLine(const TRunRecord& r) {
  // One digit of tenths: 125 tenths give "12.5", and 7 give "0.7".
  const std::string seconds = std::to_string(r.Tenths / 10) + "." + std::to_string(r.Tenths % 10);
  return Field(r.When) + "\t" + ToUtf8(Field(r.Definition)) + "\t" + ToUtf8(Field(r.Result)) +
         "\t" + std::to_string(r.Files) + "\t" + std::to_string(r.Bytes) + "\t" + seconds + "\t" +
         ToUtf8(Field(r.Text)) + "\n";
}

bool ParseRunRecordLine(const std::string& line, TRunRecord& record) {
  const std::vector<std::string> f = SplitTabs(line);
  if (f.size() != 7) return false;
  TRunRecord r;
  r.When = f[0];
  r.Definition = FromUtf8Lossy(f[1]);
  r.Result = FromUtf8Lossy(f[2]);
  // Seconds must be "whole.tenth" with a tenth from 0 to 9, so "1" and "1.12" are both refused.
  const size_t dot = f[5].find('.');
  int64_t whole = 0, tenth = 0;
  if (!ToInt64(f[3], r.Files) || !ToInt64(f[4], r.Bytes) || dot == std::string::npos ||
      !ToInt64(f[5].substr(0, dot), whole) || !ToInt64(f[5].substr(dot + 1), tenth) || tenth > 9) {
    return false;
  }
  r.Tenths = whole * 10 + tenth;
  r.Text = FromUtf8Lossy(f[6]);
  // record is assigned only on success, so after a rejected line the caller's record keeps its old
  // value.
  record = r;
  return true;
}

void AppendRunRecord(const TRunRecord& record) {
  const std::string file = RunLogFile();
  CreateDirectories(DirectoryOf(file));
  // Rotation comes before the append, so an over-size log moves to ".1" whole and the new record
  // starts the fresh file.
  if (FileExists(file) && FileSizeOf(file) > kRotateSize) RenameFile(file, file + ".1");
  AppendToFile(file, RunRecordLine(record));
}

std::optional<TRunRecord> LastRunOf(const std::string& definition) {
  try {
    const std::string file = RunLogFile();
    if (!FileExists(file)) return std::nullopt;
    TByteFile log(file, TOpenMode::Read);
    const int64_t size = log.Size();
    // Only the last kRotateSize bytes are read. When start falls mid-line, that partial first line
    // is parsed like any other and usually refused.
    const int64_t start = std::max<int64_t>(0, size - kRotateSize);
    std::string bytes(static_cast<size_t>(size - start), '\0');
    log.Seek(start);
    // Read may return fewer bytes than asked, so the buffer is cut to what came back.
    bytes.resize(static_cast<size_t>(log.Read(bytes.data(), static_cast<int32_t>(bytes.size()))));
    std::optional<TRunRecord> last;
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) break;  // a line still being written
      TRunRecord record;
      // Each later match replaces the earlier one, so the result is the newest record of that
      // definition in the tail.
      if (ParseRunRecordLine(bytes.substr(at, end - at), record) &&
          record.Definition == definition) {
        last = record;
      }
      at = end + 1;
    }
    return last;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace salvor
