/*
 * Works out which scheduling services the machine offers and, from that, which scheduler takes a
 * schedule and the reason, with advice, that a schedule will not run. ProbeScheduleServices is the
 * only function here that runs programs or looks at processes. SchedulerFor, MovesToCron and
 * WhyNotRunning depend only on the TScheduleServices it returns, so callers probe once and pass
 * the result around. WhyNotRunning uses MovesToCron to choose its advice, and the shell commands
 * are put into the translated sentences through %1, so they stay untranslated.
 */
#include "schedule/ScheduleService.h"

#include "platform/ChildProcess.h"
#include "platform/RunningPrograms.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// The wait given to RunProgram for `systemctl --user show-environment`, so the probe does not hang
// on a user manager that never answers.
constexpr int kAnswerTimeout = 10000;

// The names a cron daemon runs under: Debian's cron, cronie, busybox, dcron ("crond"), fcron.
const std::vector<std::string> kCronDaemons = {"cron", "crond", "fcron"};

}  // namespace

TScheduleServices ProbeScheduleServices() {
  TScheduleServices services;
  // The && skips running systemctl when it is not on PATH. systemctl being present is not enough:
  // the user manager must also answer the call with success.
  services.UserManager =
      !FindProgram("systemctl").empty() &&
      RunProgram("systemctl", {"--user", "show-environment"}, kAnswerTimeout).Succeeded();
  services.Crontab = !FindProgram("crontab").empty();
  // Either check is enough to count a daemon as running: a process under one of the kCronDaemons
  // names, or a live process behind the pid file.
  services.CronDaemon = ProgramRunning(kCronDaemons) || PidFileProcessAlive("run/crond.pid");
  services.SystemdBoot = BootedBySystemd();
  return services;
}

// The user manager wins over crontab. Crontab is chosen even when no cron daemon runs;
// WhyNotRunning then reports the stopped daemon.
TSchedulerKind SchedulerFor(const TScheduleServices& services) {
  if (services.UserManager) return TSchedulerKind::Systemd;
  if (services.Crontab) return TSchedulerKind::Cron;
  return TSchedulerKind::None;
}

// Only a timer whose user manager no longer answers can move, and only when cron is both installed
// and running. With cron installed but stopped, the user is told to start it instead.
bool MovesToCron(TSchedulerKind through, const TScheduleServices& services) {
  return through == TSchedulerKind::Systemd && !services.UserManager && services.Crontab &&
         services.CronDaemon;
}

std::string WhyNotRunning(TSchedulerKind through, const TScheduleServices& services) {
  // The commands are said as they are typed, in every language.
  const std::string install_cron = "'sudo apt install cron'";
  // The start command follows how the machine booted: systemctl on a systemd boot, the service
  // command otherwise.
  const std::string start_cron =
      services.SystemdBoot ? "'sudo systemctl enable --now cron'" : "'sudo service cron start'";
  switch (through) {
    case TSchedulerKind::Systemd:
      if (services.UserManager) return "";
      // MovesToCron is checked before Crontab alone. Crontab with a running daemon gets "save to
      // move" advice, while crontab without a daemon falls through to the start_cron text.
      if (MovesToCron(through, services)) {
        return Tr("ScheduleService",
                  "o gestor de serviços do utilizador (systemctl --user) não responde: abra a "
                  "definição no editor e grave-a para a agendar no cron");
      }
      if (services.Crontab) {
        return Fill(Tr("ScheduleService",
                       "o gestor de serviços do utilizador (systemctl --user) não responde: "
                       "abra uma sessão com o systemd, ou inicie o cron com %1 e grave a "
                       "definição de novo no editor"),
                    start_cron);
      }
      return Fill(Tr("ScheduleService",
                     "o gestor de serviços do utilizador (systemctl --user) não responde: abra "
                     "uma sessão com o systemd, ou instale o cron com %1 e grave a definição "
                     "de novo no editor"),
                  install_cron);
    case TSchedulerKind::Cron:
      // A missing crontab is reported before a stopped daemon, because without crontab there is
      // nothing to start.
      if (!services.Crontab) {
        return Fill(Tr("ScheduleService", "o cron não está instalado: instale o cron com %1"),
                    install_cron);
      }
      if (services.CronDaemon) return "";
      return Fill(Tr("ScheduleService", "o serviço cron não está a correr: inicie-o com %1"),
                  start_cron);
    // None leaves the switch and ends at the "no scheduling service" text below. Each Systemd and
    // Cron branch returns before reaching it.
    case TSchedulerKind::None:
      break;
  }
  return Fill(Tr("ScheduleService", "não há serviço de agendamento: instale o cron com %1"),
              install_cron);
}

// Callers check whether a line begins with WillNotRunText(""), so the reason must stay at the end
// of the sentence in every language.
std::string WillNotRunText(const std::string& reason) {
  return Fill(Tr("ScheduleService", "não vai correr: %1"), reason);
}

}  // namespace salvor
