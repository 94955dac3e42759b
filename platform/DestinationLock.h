// The lock that one run of a definition holds over its sets in a destination: a backup run from
// before it writes anything there until its commit and prune are done, and `salvor-cli prune`
// while it plans and deletes. A second run of the same label and destination is refused at once,
// naming the run that holds the lock (its process, definition file and start time).
//
// The lock is a file in the user's state folder ($XDG_STATE_HOME/salvor/locks, else
// ~/.local/state/salvor/locks) named after the destination (its real path) and the label, so
// that it needs nothing of the destination: a destination that cannot be written, or that does
// not exist yet, is locked all the same, and nothing is left beside the user's backups. The file
// holds what names the run and carries an flock, which the system drops when the process ends,
// however it ends; a released lock deletes its file, and a file that a killed run left is taken
// over by the next run. Runs by another account or on another machine (a shared network
// destination) do not see each other's locks.
#pragma once

#include <string>

namespace salvor {

class TDestinationLock {
 public:
  // Takes the lock of label's sets in destination for a run of definition_file. Throws
  // TRefusedError naming the run that holds it, or TFileError when the lock file cannot be
  // made.
  TDestinationLock(const std::string& destination, const std::string& label,
                   const std::string& definition_file);
  // Releases the lock and deletes its file. Never throws.
  ~TDestinationLock();
  TDestinationLock(const TDestinationLock&) = delete;
  TDestinationLock& operator=(const TDestinationLock&) = delete;

  const std::string& FileName() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
};

// The lock file of label in destination (which need not exist).
std::string DestinationLockName(const std::string& destination, const std::string& label);

}  // namespace salvor
