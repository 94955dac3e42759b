#include "schedule/ScheduleTexts.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "platform/Cp1252.h"

namespace salvor {

namespace {

constexpr size_t kMaxEscapedLabel = 64;
const char* const kSystemdDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// FNV-1a over the bytes, folded to 32 bits.
uint32_t PathHash(const std::string& bytes) {
  uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// A text inside double quotes on an ExecStart line: "\" and '"' escaped, "%" (specifiers) and
// "$" (variables) doubled.
std::string ExecQuoted(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '%' || c == '$') out += c;
    out += c;
  }
  return out + "\"";
}

// A text for Description=: "%" doubled, control characters as blanks.
std::string UnitValue(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

// A word for sh in single quotes, fit for a crontab command. cron ends the command at a bare "%"
// and takes a backslash together with the character after it, dropping the backslash only when
// that character is "%". A "\%" straight after a path's own backslash would pair that backslash
// with ours and leave the "%" bare, cutting the command. So each "%" leaves the quotes as '\%':
// cron meets our backslash right after a quote, never after another backslash, and sh reads the
// "%" outside the quotes as itself.
std::string CronQuoted(const std::string& utf8) {
  std::string out = "'";
  for (char c : utf8) {
    if (c == '\'') {
      out += "'\\''";
    } else if (c == '%') {
      out += "'\\%'";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The words of an ExecStart= command as ExecQuoted writes them: a word in double quotes (its
// escapes and doubled "%" and "$" undone) or a bare word; false for a quote left open.
bool ExecWords(const std::string& command, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < command.size()) {
    if (command[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    if (command[i] != '"') {
      while (i < command.size() && command[i] != ' ') word += command[i++];
    } else {
      for (++i;; ++i) {
        if (i >= command.size()) return false;
        const char c = command[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < command.size()) {
          word += command[++i];
        } else if ((c == '%' || c == '$') && i + 1 < command.size() && command[i + 1] == c) {
          word += command[++i];
        } else {
          word += c;
        }
      }
      ++i;
    }
    words.push_back(word);
  }
  return true;
}

// The words of a crontab command as sh reads CronQuoted's words: parts in single quotes, a
// backslash taking the character after it, bare characters; false for a quote left open.
bool CronWords(const std::string& command, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < command.size()) {
    if (command[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    while (i < command.size() && command[i] != ' ') {
      if (command[i] == '\'') {
        const size_t end = command.find('\'', i + 1);
        if (end == std::string::npos) return false;
        word += command.substr(i + 1, end - i - 1);
        i = end + 1;
      } else if (command[i] == '\\' && i + 1 < command.size()) {
        word += command[i + 1];
        i += 2;
      } else {
        word += command[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}

// The program's text of the word after the password option; "" when there is none.
std::string PasswordFileWord(const std::vector<std::string>& words) {
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    std::string path;
    if (words[i] == kPasswordFileOption && TryFromUtf8(words[i + 1], path)) return path;
  }
  return "";
}

bool Number(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 2) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

std::string MarkerLine(const TScheduledJob& job) {
  return kScheduleMarker + ToUtf8(job.Definition);
}

}  // namespace

std::string EscapeUnitName(const std::string& label) {
  const std::string utf8 = ToUtf8(label);
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == ':' || c == '_' || (c == '.' && i > 0);
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == '/') {
      out += '-';
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string UnitBaseName(const TScheduledJob& job) {
  std::string label = EscapeUnitName(job.Label);
  if (label.size() > kMaxEscapedLabel) {
    label.resize(kMaxEscapedLabel);
    // Never leave half of an escape behind.
    const size_t slash = label.rfind('\\');
    if (slash != std::string::npos && label.size() - slash < 4) label.resize(slash);
  }
  return "salvor-" + label + "-" + Hex8(PathHash(ToUtf8(job.Definition)));
}

std::string OnCalendarText(const TSchedule& s) {
  const std::string at = TwoDigits(s.Hour) + ":" + TwoDigits(s.Minute) + ":00";
  switch (s.Kind) {
    case TScheduleKind::Daily:
      return "*-*-* " + at;
    case TScheduleKind::Weekly:
      return std::string(kSystemdDays[(s.WeekDay - 1) % 7]) + " *-*-* " + at;
    case TScheduleKind::Monthly:
      return "*-*-" + TwoDigits(s.MonthDay) + " " + at;
    case TScheduleKind::Never:
      break;
  }
  return "";
}

bool ParseOnCalendar(const std::string& text, TSchedule& schedule) {
  std::vector<std::string> words = Words(text);
  TSchedule s;
  if (words.size() == 3) {
    s.Kind = TScheduleKind::Weekly;
    s.WeekDay = 0;
    for (int d = 0; d < 7; ++d) {
      if (words[0] == kSystemdDays[d]) s.WeekDay = d + 1;
    }
    if (s.WeekDay == 0 || words[1] != "*-*-*") return false;
    words.erase(words.begin());
  } else if (words.size() == 2) {
    if (words[0] == "*-*-*") {
      s.Kind = TScheduleKind::Daily;
    } else if (words[0].rfind("*-*-", 0) == 0 &&
               Number(words[0].substr(4), 1, kLastMonthDay, s.MonthDay)) {
      s.Kind = TScheduleKind::Monthly;
    } else {
      return false;
    }
  } else {
    return false;
  }
  const std::string& clock = words[1];
  if (clock.size() != 8 || clock[2] != ':' || clock[5] != ':' || clock.substr(6) != "00" ||
      !Number(clock.substr(0, 2), 0, 23, s.Hour) || !Number(clock.substr(3, 2), 0, 59, s.Minute)) {
    return false;
  }
  schedule = s;
  return true;
}

std::string ServiceUnitText(const TScheduledJob& job) {
  return "# Salvor: a scheduled backup, made by the program; changed or removed by it.\n" +
         MarkerLine(job) + "\n[Unit]\nDescription=" +
         UnitValue(ToUtf8(T("Salvor: cópia de segurança ") + job.Label)) +
         "\n\n[Service]\nType=oneshot\nExecStart=" + ExecQuoted(ToUtf8(job.Cli)) + " backup " +
         ExecQuoted(ToUtf8(job.Definition)) + " --scheduled" +
         (job.PasswordFile.empty()
              ? std::string()
              : std::string(" ") + kPasswordFileOption + " " + ExecQuoted(ToUtf8(job.PasswordFile))) +
         "\nNice=10\nIOSchedulingClass=idle\n";
}

std::string TimerUnitText(const TScheduledJob& job) {
  return "# Salvor: a scheduled backup, made by the program; changed or removed by it.\n" +
         MarkerLine(job) +
         "\n[Unit]\nDescription=" + UnitValue(ToUtf8(T("Salvor: agendamento de ") + job.Label)) +
         "\n\n[Timer]\nOnCalendar=" + OnCalendarText(job.When) +
         "\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
}

std::vector<std::string> CronLines(const TScheduledJob& job) {
  const TSchedule& s = job.When;
  std::string fields = std::to_string(s.Minute) + " " + std::to_string(s.Hour) + " ";
  switch (s.Kind) {
    case TScheduleKind::Daily:
      fields += "* * *";
      break;
    case TScheduleKind::Weekly:
      fields += "* * " + std::to_string(s.WeekDay % 7);  // cron counts Sunday as 0
      break;
    case TScheduleKind::Monthly:
      fields += std::to_string(s.MonthDay) + " * *";
      break;
    case TScheduleKind::Never:
      return {};
  }
  std::string command = CronQuoted(ToUtf8(job.Cli)) + " backup " +
                        CronQuoted(ToUtf8(job.Definition)) + " --scheduled";
  if (!job.PasswordFile.empty()) {
    command += std::string(" ") + kPasswordFileOption + " " + CronQuoted(ToUtf8(job.PasswordFile));
  }
  return {MarkerLine(job), fields + " " + command};
}

bool ParseCronEntry(const std::string& line, TSchedule& schedule) {
  const std::vector<std::string> w = Words(line);
  if (w.size() < 6) return false;
  TSchedule s;
  if (!Number(w[0], 0, 59, s.Minute) || !Number(w[1], 0, 23, s.Hour) || w[3] != "*") return false;
  if (w[2] == "*" && w[4] == "*") {
    s.Kind = TScheduleKind::Daily;
  } else if (w[2] == "*" && Number(w[4], 0, 7, s.WeekDay)) {
    s.Kind = TScheduleKind::Weekly;
    if (s.WeekDay == 0) s.WeekDay = 7;
  } else if (w[4] == "*" && Number(w[2], 1, kLastMonthDay, s.MonthDay)) {
    s.Kind = TScheduleKind::Monthly;
  } else {
    return false;
  }
  schedule = s;
  return true;
}

std::string ExecPasswordFile(const std::string& exec_start_line) {
  const std::string key = "ExecStart=";
  std::vector<std::string> words;
  if (exec_start_line.rfind(key, 0) != 0 || !ExecWords(exec_start_line.substr(key.size()), words)) {
    return "";
  }
  return PasswordFileWord(words);
}

std::string CronPasswordFile(const std::string& cron_entry) {
  // The five time fields, then the command.
  size_t at = 0;
  for (int field = 0; field < 5; ++field) {
    at = cron_entry.find_first_not_of(" \t", at);
    if (at == std::string::npos) return "";
    at = cron_entry.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  std::vector<std::string> words;
  if (!CronWords(cron_entry.substr(at), words)) return "";
  return PasswordFileWord(words);
}

bool ParseMarker(const std::string& line, std::string& definition) {
  const std::string marker = kScheduleMarker;
  if (line.rfind(marker, 0) != 0) return false;
  std::string path = line.substr(marker.size());
  if (!path.empty() && path.back() == '\r') path.pop_back();
  return !path.empty() && TryFromUtf8(path, definition);
}

bool SchedulablePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (char c : path) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
  }
  std::string back;
  return TryFromUtf8(ToUtf8(path), back) && back == path;
}

}  // namespace salvor
