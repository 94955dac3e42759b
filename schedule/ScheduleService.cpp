#include "schedule/ScheduleService.h"

#include "platform/ChildProcess.h"
#include "platform/RunningPrograms.h"
#include "platform/Utf8.h"

namespace salvor {

namespace {

constexpr int kAnswerTimeout = 10000;

// The names a cron daemon runs under: Debian's cron, cronie, busybox, dcron ("crond"), fcron.
const std::vector<std::string> kCronDaemons = {"cron", "crond", "fcron"};

}  // namespace

TScheduleServices ProbeScheduleServices() {
  TScheduleServices services;
  services.UserManager =
      !FindProgram("systemctl").empty() &&
      RunProgram("systemctl", {"--user", "show-environment"}, kAnswerTimeout).Succeeded();
  services.Crontab = !FindProgram("crontab").empty();
  services.CronDaemon = ProgramRunning(kCronDaemons) || PidFileProcessAlive("run/crond.pid");
  services.SystemdBoot = BootedBySystemd();
  return services;
}

TSchedulerKind SchedulerFor(const TScheduleServices& services) {
  if (services.UserManager) return TSchedulerKind::Systemd;
  if (services.Crontab) return TSchedulerKind::Cron;
  return TSchedulerKind::None;
}

bool MovesToCron(TSchedulerKind through, const TScheduleServices& services) {
  return through == TSchedulerKind::Systemd && !services.UserManager && services.Crontab &&
         services.CronDaemon;
}

std::string WhyNotRunning(TSchedulerKind through, const TScheduleServices& services) {
  const std::string install_cron = T("instale o cron com 'sudo apt install cron'");
  const std::string start_cron = services.SystemdBoot ? T("'sudo systemctl enable --now cron'")
                                                      : T("'sudo service cron start'");
  switch (through) {
    case TSchedulerKind::Systemd:
      if (services.UserManager) return "";
      if (MovesToCron(through, services)) {
        return T(
            "o gestor de serviços do utilizador (systemctl --user) não responde: abra a "
            "definição no editor e grave-a para a agendar no cron");
      }
      return T("o gestor de serviços do utilizador (systemctl --user) não responde: abra uma "
               "sessão com o systemd, ou ") +
             (services.Crontab ? T("inicie o cron com ") + start_cron : install_cron) +
             T(" e grave a definição de novo no editor");
    case TSchedulerKind::Cron:
      if (!services.Crontab) return T("o cron não está instalado: ") + install_cron;
      if (services.CronDaemon) return "";
      return T("o serviço cron não está a correr: inicie-o com ") + start_cron;
    case TSchedulerKind::None:
      break;
  }
  return T("não há serviço de agendamento: ") + install_cron;
}

std::string WillNotRunText(const std::string& reason) { return T("não vai correr: ") + reason; }

}  // namespace salvor
