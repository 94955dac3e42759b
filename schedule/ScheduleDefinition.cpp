#include "schedule/ScheduleDefinition.h"

#include "definitions/TMyBackup.h"
#include "platform/ChildProcess.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string ScheduledCliProgram() {
  const std::string beside = JoinPath(DirectoryOf(ExecutableFileName()), "salvor-cli");
  if (FileExists(beside)) return beside;
  const std::string on_path = FindProgram("salvor-cli");
  std::string name;
  if (!on_path.empty() && TryFromUtf8(on_path, name)) return name;
  throw TSalvorError(Tr("ScheduleDefinition",
                        "O programa salvor-cli, que faz as cópias agendadas, não foi encontrado."));
}

std::string DisketteScheduleRefusal() {
  return Tr("ScheduleDefinition",
            "Uma cópia para diskettes não pode ser agendada: cada diskette tem de ser "
            "introduzida à mão.");
}

TSchedulerKind ScheduleDefinition(const std::string& definition_file, const TSchedule& when) {
  if (when.Kind == TScheduleKind::Never) {
    RemoveSchedule(definition_file);
    return TSchedulerKind::None;
  }
  if (!FileExists(definition_file)) {
    throw TSalvorError(
        Fill(Tr("ScheduleDefinition", "O ficheiro de definição não existe: %1"), definition_file));
  }
  TMyBackup backup;
  backup.Load(definition_file);
  if (HasFlags(backup.Options, kOptDiskettes)) {
    throw TSalvorError(DisketteScheduleRefusal() + "\n" + definition_file);
  }
  return InstallSchedule({definition_file, backup.Label, when, ScheduledCliProgram()});
}

}  // namespace salvor
