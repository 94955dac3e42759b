/*
 * Installs, lists and removes the schedule of a definition, either as a systemd user timer or as a
 * crontab entry, by running systemctl --user and crontab as child programs on the texts that
 * ScheduleTexts builds. DetectScheduler prefers a user service manager that answers and falls back
 * to crontab. InstallSchedule first removes any schedule the definition already has in either
 * place, so each definition keeps a single schedule. Timers are found among the salvor-*.timer
 * files that carry a marker, and crontab jobs are found as a marker line followed by an entry.
 * Failures surface as TSalvorError with translated messages.
 */
#include "schedule/TScheduler.h"

#include <algorithm>

#include "platform/AppendFile.h"
#include "platform/ChildProcess.h"
#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// Time limits passed to RunProgram for each systemctl call and each crontab call.
constexpr int kSystemctlTimeout = 30000;
constexpr int kCrontabTimeout = 15000;
// Unit files are read up to 64 KiB; a longer file is cut short, not refused.
constexpr int32_t kMaxUnitFile = 64 * 1024;

std::string ReadSmallFile(const std::string& name) {
  TByteFile file(name, TOpenMode::Read);
  const int64_t size = std::min<int64_t>(file.Size(), kMaxUnitFile);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0)
    bytes.resize(static_cast<size_t>(file.Read(bytes.data(), static_cast<int32_t>(size))));
  return bytes;
}

// Writes the file complete under a temporary name beside it, then renames it into place.
void WriteFileReplacing(const std::string& name, const std::string& bytes) {
  // Writing the temporary file beside the target keeps the rename inside one directory, so a
  // reader sees either the old file or the complete new one.
  TTempFile temp(CreateTempFile(DirectoryOf(name), "sal"));
  {
    TByteFile file(temp.Name(), TOpenMode::ReadWrite);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Sync();
    file.Close();
  }
  TakeOverMode(temp.Name(), name);
  RenameFile(temp.Name(), name);
  temp.Release();
}

std::vector<std::string> Lines(const std::string& text) {
  // A final line without "\n" is kept, and a trailing "\n" adds no empty line: "a\nb\n" and "a\nb"
  // both give two lines.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The reason a child program gave, for a message: its standard error, else its exit status.
std::string Reason(const TChildResult& r) {
  // Falls back to standard output when standard error is empty, and trims trailing spaces and line
  // ends.
  std::string text = r.Err.empty() ? r.Out : r.Err;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) {
    // When there is no text at all, the message reports the timeout or the exit status, e.g.
    // "estado 1".
    return r.TimedOut ? Tr("TScheduler", "sem resposta")
                      : Fill(Tr("TScheduler", "estado %1"), r.ExitCode);
  }
  return FromUtf8Lossy(text);
}

TChildResult Systemctl(const std::vector<std::string>& args) {
  // Every call goes to the user's service manager, never to the system one.
  std::vector<std::string> all = {"--user"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("systemctl", all, kSystemctlTimeout);
}

void SystemctlOrThrow(const std::vector<std::string>& args) {
  const TChildResult r = Systemctl(args);
  if (r.Succeeded()) return;
  std::string command = "systemctl --user";
  // Rebuilds the failed command for the message, converting each argument from UTF-8 leniently.
  for (const auto& a : args) command += " " + FromUtf8Lossy(a);
  throw TSalvorError(Fill(Tr("TScheduler", "O agendamento falhou: %1: %2"), command, Reason(r)));
}

// ---- systemd timers -------------------------------------------------------------------------

struct TTimerFile {
  std::string Base;  // name without ".timer"
  TInstalledSchedule Schedule;
};

std::vector<TTimerFile> Timers() {
  std::vector<TTimerFile> timers;
  const std::string dir = UserUnitDirectory();
  for (const TSearchEntry& entry : FindEntries(JoinPath(dir, "salvor-*.timer"), false)) {
    TTimerFile timer;
    // Strips the six characters of ".timer".
    timer.Base = entry.Name.substr(0, entry.Name.size() - 6);
    timer.Schedule.Through = TSchedulerKind::Systemd;
    bool marked = false;
    try {
      for (const std::string& line : Lines(ReadSmallFile(JoinPath(dir, entry.Name)))) {
        if (ParseMarker(line, timer.Schedule.Definition)) marked = true;
        if (line.rfind("OnCalendar=", 0) == 0) {
          // A calendar that does not parse leaves When at its default Never, so an edited timer is
          // still listed, with no schedule.
          ParseOnCalendar(line.substr(11), timer.Schedule.When);
        }
      }
    } catch (const TSalvorError&) {
      continue;  // unreadable: not ours to show
    }
    // Only timers with a marker line are listed; other salvor-*.timer files are left alone.
    if (!marked) continue;
    try {
      for (const std::string& line : Lines(ReadSmallFile(JoinPath(dir, timer.Base + ".service")))) {
        // The last ExecStart line decides the password file.
        if (line.rfind("ExecStart=", 0) == 0) timer.Schedule.PasswordFile = ExecPasswordFile(line);
      }
    } catch (const TSalvorError&) {
      // No service beside the timer: its run names no password file.
    }
    timers.push_back(timer);
  }
  return timers;
}

bool RemoveTimers(const std::string& definition) {
  bool removed = false;
  const std::string dir = UserUnitDirectory();
  // Without systemctl, the unit files are still deleted by hand below.
  const bool manager = !FindProgram("systemctl").empty();
  for (const TTimerFile& timer : Timers()) {
    if (timer.Schedule.Definition != definition) continue;
    // The result is not checked, because the files are removed next either way.
    if (manager) Systemctl({"disable", "--now", ToUtf8(timer.Base) + ".timer"});
    // What `disable` removes, in case the manager was not there to do it.
    DeleteFile(JoinPath(dir, "timers.target.wants/" + timer.Base + ".timer"));
    DeleteFile(JoinPath(dir, timer.Base + ".timer"));
    DeleteFile(JoinPath(dir, timer.Base + ".service"));
    removed = true;
  }
  // One reload follows all the removals, and only when something was removed.
  if (removed && manager) Systemctl({"daemon-reload"});
  return removed;
}

void InstallTimer(const TScheduledJob& job) {
  const std::string dir = UserUnitDirectory();
  CreateDirectories(dir);
  const std::string base = UnitBaseName(job);
  const std::string service = JoinPath(dir, base + ".service");
  const std::string timer = JoinPath(dir, base + ".timer");
  // The service is written before the timer that starts it.
  WriteFileReplacing(service, ServiceUnitText(job));
  WriteFileReplacing(timer, TimerUnitText(job));
  try {
    SystemctlOrThrow({"daemon-reload"});
    SystemctlOrThrow({"enable", "--now", ToUtf8(base) + ".timer"});
  } catch (...) {
    DeleteFile(JoinPath(dir, "timers.target.wants/" + base + ".timer"));
    DeleteFile(timer);
    DeleteFile(service);
    Systemctl({"daemon-reload"});
    throw;
  }
}

// ---- crontab --------------------------------------------------------------------------------

// The user's crontab, one string per line; empty when the user has none. Throws when it cannot
// be read, so that it is never written over from an incomplete reading.
std::vector<std::string> ReadCrontab() {
  const TChildResult r = RunProgram("crontab", {"-l"}, kCrontabTimeout);
  if (r.Succeeded()) return Lines(r.Out);
  // crontab -l fails when the user has no crontab; that case is recognised by the "no crontab"
  // message with nothing on standard output, and every other failure throws.
  if (r.Started && !r.TimedOut && r.Out.empty() && r.Err.find("no crontab") != std::string::npos) {
    return {};
  }
  throw TSalvorError(Fill(Tr("TScheduler", "Não foi possível ler o crontab: %1"), Reason(r)));
}

void WriteCrontab(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  TTempFile temp(CreateTempFile("", "cro"));
  {
    TByteFile file(temp.Name(), TOpenMode::ReadWrite);
    file.Write(text.data(), static_cast<int32_t>(text.size()));
    file.Close();
  }
  // crontab given a file replaces the user's whole crontab with it, so the lines that are not ours
  // must be in the file and are written back unchanged.
  const TChildResult r = RunProgram("crontab", {ToOsName(temp.Name())}, kCrontabTimeout);
  if (!r.Succeeded()) {
    throw TSalvorError(Fill(Tr("TScheduler", "Não foi possível gravar o crontab: %1"), Reason(r)));
  }
}

// Removes the definition's marker lines and the entry that follows each; true when one was found.
bool DropCronJob(std::vector<std::string>& lines, const std::string& definition) {
  bool found = false;
  std::vector<std::string> kept;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string marked;
    if (ParseMarker(lines[i], marked) && marked == definition) {
      found = true;
      TSchedule ignored;
      // The next line is dropped only when it is an entry in CronLines' form; a marker without one
      // is removed alone.
      if (i + 1 < lines.size() && ParseCronEntry(lines[i + 1], ignored)) ++i;
      continue;
    }
    kept.push_back(lines[i]);
  }
  lines = std::move(kept);
  return found;
}

std::vector<TInstalledSchedule> CronJobs(const std::vector<std::string>& lines) {
  std::vector<TInstalledSchedule> jobs;
  // A marker on the last line has no entry after it and is not listed.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    TInstalledSchedule job;
    job.Through = TSchedulerKind::Cron;
    // Both lines must parse; a marker followed by any other line is skipped.
    if (ParseMarker(lines[i], job.Definition) && ParseCronEntry(lines[i + 1], job.When)) {
      job.PasswordFile = CronPasswordFile(lines[i + 1]);
      jobs.push_back(job);
    }
  }
  return jobs;
}

bool RemoveCronJob(const std::string& definition) {
  // Without crontab there is nothing to remove; otherwise a failed reading throws.
  if (FindProgram("crontab").empty()) return false;
  std::vector<std::string> lines = ReadCrontab();
  // The crontab is rewritten only when a marker for this definition was found.
  if (!DropCronJob(lines, definition)) return false;
  WriteCrontab(lines);
  return true;
}

}  // namespace

std::string UserUnitDirectory() {
  std::string config = FromUtf8Lossy(EnvironmentValue("XDG_CONFIG_HOME"));
  // XDG_CONFIG_HOME counts only when it is absolute; when it is unset or relative, HOME/.config is
  // used, and "systemd/user" is appended in both cases.
  if (config.empty() || config[0] != '/') config = JoinPath(HomeDirectory(), ".config");
  return JoinPath(config, "systemd/user");
}

TSchedulerKind DetectScheduler() {
  // systemctl on the PATH is not enough; a user manager must also answer show-environment.
  if (!FindProgram("systemctl").empty() && Systemctl({"show-environment"}).Succeeded()) {
    return TSchedulerKind::Systemd;
  }
  if (!FindProgram("crontab").empty()) return TSchedulerKind::Cron;
  return TSchedulerKind::None;
}

TSchedulerKind InstallSchedule(const TScheduledJob& job) {
  // Never and out-of-range schedules are refused before anything is touched.
  if (job.When.Kind == TScheduleKind::Never || !job.When.Valid()) {
    throw TSalvorError(Fill(Tr("TScheduler", "Agendamento inválido: %1"), ScheduleText(job.When)));
  }
  // Both the definition and the program are written into the units and the crontab, so both paths
  // are checked.
  if (!SchedulablePath(job.Definition) || !SchedulablePath(job.Cli)) {
    throw TSalvorError(
        Fill(Tr("TScheduler", "Este caminho não pode ser agendado: %1"), job.Definition));
  }
  const TSchedulerKind kind = DetectScheduler();
  if (kind == TSchedulerKind::None) {
    throw TSalvorError(Tr("TScheduler",
                          "Não há serviço de agendamento: nem o gestor de serviços do utilizador "
                          "(systemctl --user) nem o crontab estão disponíveis."));
  }
  if (kind == TSchedulerKind::Systemd) {
    // Removing both kinds first keeps one schedule per definition, whichever scheduler held it
    // before.
    RemoveTimers(job.Definition);
    try {
      RemoveCronJob(job.Definition);
    } catch (const TSalvorError&) {
      // A crontab that cannot be read holds no entry of ours; the timer takes over regardless.
    }
    InstallTimer(job);
  } else {
    RemoveTimers(job.Definition);
    // Read, drop any old entry, append, then write: the crontab is rewritten only after a complete
    // reading.
    std::vector<std::string> lines = ReadCrontab();
    DropCronJob(lines, job.Definition);
    for (const std::string& line : CronLines(job)) lines.push_back(line);
    WriteCrontab(lines);
  }
  return kind;
}

bool RemoveSchedule(const std::string& definition) {
  // Timers are removed first; a crontab that cannot be read then throws, after they are already
  // gone.
  const bool timers = RemoveTimers(definition);
  const bool cron = RemoveCronJob(definition);
  return timers || cron;
}

std::vector<TInstalledSchedule> InstalledSchedules() {
  std::vector<TInstalledSchedule> all;
  // Timers come first, then crontab jobs; a definition held by both appears twice.
  for (const TTimerFile& timer : Timers()) all.push_back(timer.Schedule);
  if (!FindProgram("crontab").empty()) {
    try {
      for (const auto& job : CronJobs(ReadCrontab())) all.push_back(job);
    } catch (const TSalvorError&) {
      // An unreadable crontab lists nothing.
    }
  }
  return all;
}

TSchedule InstalledScheduleOf(const std::string& definition) {
  for (const TInstalledSchedule& s : InstalledSchedules()) {
    // The first match wins, so a timer comes before a crontab entry; with no match, the result is
    // the default Never schedule.
    if (s.Definition == definition) return s.When;
  }
  return {};
}

}  // namespace salvor
