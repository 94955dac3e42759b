// Scheduling one definition file, as the command line and the definition editor both do it:
// the definition is read for its label and storage options, a diskette definition is refused
// (nobody would be there to change the diskettes), and the job runs the salvor-cli that belongs
// to this program.
#pragma once

#include <string>

#include "schedule/TScheduler.h"

namespace salvor {

// salvor-cli beside the running program, else the one on PATH. Throws TSalvorError when there
// is none.
std::string ScheduledCliProgram();

// Installs `when` for the definition file (absolute path), or removes its schedule for Never.
// Returns the service used (None after a removal). Throws TSalvorError (a missing file, a
// diskette definition, a service that refuses) and the errors of reading the definition.
TSchedulerKind ScheduleDefinition(const std::string& definition_file, const TSchedule& when);

// The refusal for a diskette definition.
std::string DisketteScheduleRefusal();

}  // namespace salvor
