// One backup run for one definition file: loads and builds the definition, compresses every
// selected file into the archive stream, cuts it into volumes when asked, records the completion
// time. Talks to its window only through TBackupView. Owns every resource of its run; not
// copyable. The files are compressed on worker threads (TCompressionJobs); the view is called
// only on the thread that calls Run(), and may re-enter only RequestCancel() or RequestStop() from ProcessEvents().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backup/TBackupView.h"
#include "definitions/TMyBackup.h"
#include "history/RetentionRule.h"

namespace salvor {

enum class TBackupStatus { Idle, Running, Done, Cancelled };

class TBackupEngine {
 public:
  explicit TBackupEngine(TBackupView& view);
  ~TBackupEngine();
  TBackupEngine(const TBackupEngine&) = delete;
  TBackupEngine& operator=(const TBackupEngine&) = delete;

  // False, with nothing else done, when the file does not exist; otherwise creates the
  // definition, remembers the file name, clears the completed flag and returns true.
  bool Open(const std::string& definition_file);
  // Loads and builds the definition and shows it through the view.
  void PrepareList();
  // The run. Returns when it has ended, the status Idle again. Errors are thrown after the
  // clean-up, which shows the stage "Erro!".
  void Run();
  // Status Cancelled when Running; seen after the current file.
  void RequestCancel();
  // Status Cancelled when Running, seen at once: the file being compressed is left at its next
  // block and nothing more is written (a stop asked from outside, such as SIGTERM).
  void RequestStop();
  // The first volume's name: drive A: or Destination, then Label + ".ZPV".
  std::string FirstVolumeName() const;
  // Destroys the definition.
  void Close();
  // Files compressed at once by the next runs (at least 1); 0, the default, is one per core. The
  // archive is the same whatever the number.
  void SetJobs(int32_t jobs);
  // Reads every file in the next runs, instead of taking a file whose size, times, inode and
  // device are those the last version recorded as unchanged (a definition with history in the
  // full format compares the contents' digests then).
  void SetReread(bool reread);
  // The clock (seconds since 1970) and calendar that date the backups a keep rule keeps beside
  // the newest one: the wall clock and the system's time zone unless set.
  void SetHistoryClock(std::function<int64_t()> now, TCalendar calendar);

  TBackupStatus Status() const;
  bool Completed() const;
  // True when the last run's hidden folders not entered differ from those of the definition's
  // run before it (the window names them only then; the run's summary counts them every time).
  bool HiddenNotEnteredIsNew() const;
  // False once the last run's set has replaced the previous one without keeping it under a
  // dated name (a run without history); a run that ends before its commit, and a run with
  // history, which prunes only after a good run, leave the earlier backups as they were.
  bool EarlierSetsIntact() const;
  // After a run that ended on a full destination: how much the backup still had to store and how
  // much was free on the destination when the run began ("" after any other run).
  std::string DiskFullDetail() const;
  // The open definition, or nullptr.
  const TMyBackup* Definition() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace salvor
