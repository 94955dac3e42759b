// The schedule line of the definitions list: for each scheduled definition its next run, or
// "não vai correr: ..." with what to do when its service cannot run it, and, when its last
// scheduled run failed, that failure (kScheduleRole and kScheduleWarningRole of TEntryDelegate).
#pragma once

class QListWidget;

namespace salvor {

// Reads the installed schedules and the run log, and sets or clears every entry's schedule line;
// the list's entries grow by one line while any definition is scheduled.
void ShowSchedules(QListWidget* list);

}  // namespace salvor
