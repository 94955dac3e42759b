// Test seam of the file layer: lets tests make real file operations fail as a full disk or a
// refused open would. The program itself never sets it; the defaults mean "no fault".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor {

struct TFaultPlan {
  // Bytes that TByteFile::Write may still write in all; the write that would pass the budget
  // writes what fits and then fails with ENOSPC ("Disk full"). -1: no limit.
  int64_t write_budget = -1;
  // An open (any mode) of a file whose name contains this text fails with open_errno.
  std::string fail_open_matching;
  int open_errno = 13;  // EACCES
  // Only opens that create a file (Create, CreateNew) fail when this is set.
  bool fail_creates_only = false;
  // Opens still to pass before one fails with open_errno (0: the next open fails); -1: none.
  // Counts every open of a byte file, whatever its name.
  int64_t opens_before_failure = -1;
  // Opens of byte files made since the plan was set (for sweeping opens_before_failure).
  int64_t open_count = 0;
  // When set, the byte count of every TByteFile::Write is appended to write_log (for sweeping
  // write_budget over the boundaries of the writes).
  bool log_writes = false;
  std::vector<int64_t> write_log;
  // Free bytes that FreeSpace reports for any path (a full or small diskette). -1: the real value.
  int64_t free_space_override = -1;
  // Renames still to pass before one fails with rename_errno (0: the next fails); -1: none.
  int64_t renames_before_failure = -1;
  int rename_errno = 5;  // EIO
  // Renames made since the plan was set (for sweeping renames_before_failure).
  int64_t rename_count = 0;
  // Deletes still to pass before one fails as a refused unlink would (0: the next fails); -1:
  // none. delete_count counts the deletes made since the plan was set.
  int64_t deletes_before_failure = -1;
  int64_t delete_count = 0;
  // Renames, directory syncs and deletes still to pass before the process ends at once with
  // _exit(kFaultExitCode), as a kill would end it; -1: never. Only for a forked child of a test.
  int64_t steps_before_exit = -1;
  // Read-backs of a written file whose name contains this text (ReadBackDigest): the first
  // read_backs_before_damage of them are true, the next damaged_read_backs give a digest other
  // than the file's, as a medium that lost a byte would.
  std::string damage_read_back_matching;
  int32_t read_backs_before_damage = 0;
  int32_t damaged_read_backs = 0;
};

// The exit code of a process that steps_before_exit ended.
constexpr int kFaultExitCode = 86;

// The process-wide plan; tests set and reset it (FaultPlan() = {}) while no run is under way.
// The two calls below may come from several threads at once.
TFaultPlan& FaultPlan();

// The errno that the plan gives an open of name (creates: the open makes the file), or 0.
int PlannedOpenError(const std::string& name, bool creates);

// Takes count bytes from the write budget; returns how many of them may be written (count when
// there is no limit). When fewer, the budget is spent and the write must fail with ENOSPC.
int64_t TakeWriteBudget(int64_t count);

// The errno that the plan gives the next rename, or 0; counts the rename as a step.
int PlannedRenameError();
// Whether the plan has the read-back of name differ from what was written; counts it.
bool PlannedReadBackDamage(const std::string& name);
// True when the plan makes the next delete fail; counts the delete as a step.
bool PlannedDeleteFailure();
// A rename, directory sync or delete about to be made: ends the process when the plan says so.
void PlannedStep();

}  // namespace salvor
