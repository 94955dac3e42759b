// Whether a run may make its destination folder. A folder that is not there at the start of a run
// is made only on a run without an earlier set, or when its parent is there on the file system
// that held the previous set: a removable disk that is unplugged, or a network share that is not
// mounted, must not turn into a new backup on the internal disk while the history stays behind.
// The file system of each destination is remembered in the state folder by every run that writes
// there.
#pragma once

#include <string>

namespace salvor {

// Refuses (TRefusedError: "O destino … não está disponível (disco desligado?).") a run into dir
// when dir does not exist and may not be made: the definition in definition_file completed a
// backup before (CompletedBefore) and dir's parent is missing or on another file system than the
// one remembered for dir. Without a remembered file system, a folder whose parent exists is made.
void CheckDestinationAvailable(const std::string& dir, const std::string& definition_file);

// True when the definition file records a completed backup (a LastDate other than 0). Throws
// the file system's error when the file cannot be read.
bool CompletedBefore(const std::string& definition_file);

// Remembers the file system that dir (which exists) is on, for the next run's check: done as the
// run starts writing there. Throws the file system's error when the record cannot be read or
// written.
void RememberDestination(const std::string& dir);

// The file of the state folder that remembers dir's file system.
std::string DestinationRecordName(const std::string& dir);

}  // namespace salvor
