// Whether a run may make its destination folder. A folder that is not there at the start of a run
// is made only on a run without an earlier set, or when its parent is there on the file system
// that held the previous set: a removable disk that is unplugged, or a network share that is not
// mounted, must not turn into a new backup on the internal disk while the history stays behind.
// The file system of each destination is remembered in the state folder after every completed
// run.
#pragma once

#include <string>

namespace salvor {

// Refuses (TRefusedError: "O destino … não está disponível (disco desligado?).") a run into dir
// when dir does not exist and may not be made. earlier_run: the definition completed a backup
// before (its LastDate is set). Without a remembered file system for dir, a folder whose parent
// exists is made, and one whose parent is missing is not.
void CheckDestinationAvailable(const std::string& dir, bool earlier_run);

// True when the definition file records a completed backup (a LastDate other than 0).
bool CompletedBefore(const std::string& definition_file);

// Remembers the file system that dir is on, for the next run's check. Never throws: a state folder
// that cannot be written only weakens the next check.
void RememberDestination(const std::string& dir) noexcept;

// The file of the state folder that remembers dir's file system.
std::string DestinationRecordName(const std::string& dir);

}  // namespace salvor
