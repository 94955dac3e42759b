// Scheduling one definition file, as the command line and the definition editor both do it:
// the definition is read for its label and storage options, a diskette definition is refused
// (nobody would be there to change the diskettes), an encrypted one needs its password without
// a person (the keyring, or a password file whose path the job's command carries), and the job
// runs the salvor-cli that belongs to this program.
#pragma once

#include <string>

#include "schedule/TScheduler.h"

namespace salvor {
class TMyBackup;
}

namespace salvor {

// salvor-cli beside the running program, else the one on PATH. Throws TSalvorError when there
// is none.
std::string ScheduledCliProgram();

// Installs `when` for the definition file (absolute path), or removes its schedule for Never.
// password_file: the file holding an encrypted definition's password ("" none; see
// ScheduledPasswordFile). Returns the service used (None after a removal). Throws TSalvorError
// (a missing file, a diskette definition, an encrypted one without a way to its password, a
// service that refuses) and the errors of reading the definition.
TSchedulerKind ScheduleDefinition(const std::string& definition_file, const TSchedule& when,
                                  const std::string& password_file = "");

// The password file that the scheduled run of definition (read from definition_file) is given:
// "" for a definition without encryption; for an encrypted one, password_file made absolute
// when given (read once here, so that a missing, unreadable or empty file is refused now);
// else "" when the keyring holds the definition's password and the schedule is a systemd timer
// (a cron job has no session bus to reach the keyring through); else the password file of the
// schedule already installed for it, when that file is still there. Throws TSalvorError with
// ScheduleEncryptedRefusal (or, for cron, a refusal that asks for a file) when there is none of
// these, or the password file's own error.
std::string ScheduledPasswordFile(const TMyBackup& definition, const std::string& definition_file,
                                  const std::string& password_file);

// The refusal for an encrypted definition without a way to its password.
std::string ScheduleEncryptedRefusal(const std::string& definition_file);

// The refusal for a diskette definition.
std::string DisketteScheduleRefusal();

}  // namespace salvor
