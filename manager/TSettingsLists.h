// The two lists of the main window as the settings file "mbackup.ini" carries them between runs:
// [BackupList] Files, Selected, File0...; [RestoreList] Maxfiles (read, never written), Files;
// [RestoreFile0]... Filename, Title, Author, Notes, Lastdate. No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor {

class TIniFile;

constexpr int32_t kDefaultRecentLimit = 8;

struct TSettingsLists {
  // Definition entries ("Lista de Frequentes"), built with MakeEntry.
  std::vector<std::string> Definitions;
  // Index of the selected definition entry, -1 for none.
  int32_t Selected = -1;
  // Recent backups ("Lista de Recentes"), the newest first.
  std::vector<std::string> Recent;
  // The most recent entries kept.
  int32_t RecentLimit = kDefaultRecentLimit;
};

// Reads both lists. Definition files are read through MakeEntry (relative names from the current
// directory); a file that no longer exists stays, as its MissingFileEntry; names of files that
// are not definitions are dropped. Recent entries whose "Filename" is
// missing are skipped. Counts are bounded by the keys and groups the file really holds, so a
// hand-edited huge count neither hangs nor exhausts memory.
TSettingsLists ReadLists(const TIniFile& ini);

// Stores both lists into the profile (Commit writes it): [BackupList] is erased and rewritten;
// at most RecentLimit recent entries are written; "Maxfiles" and higher RestoreFile groups are
// left as they are.
void WriteLists(const TSettingsLists& lists, TIniFile& ini);

}  // namespace salvor
