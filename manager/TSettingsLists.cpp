// Reading and writing the main window's lists in the settings file.
#include "manager/TSettingsLists.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string_view>

#include "manager/ListEntry.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

constexpr const char* kBackupList = "BackupList";
constexpr const char* kRestoreList = "RestoreList";
constexpr const char* kRestoreFile = "RestoreFile";
// The default for a missing "Filename", compared after reading so that such a recent group is
// skipped.
constexpr const char* kNoEntry = "!";
// Fields of a recent entry in the order WriteLists stores them: Filename, Title, Author, Notes,
// Lastdate.
constexpr size_t kRecentFields = 5;

// Strips spaces and tabs at both ends and carriage returns at the end, so CRLF lines compare like
// LF ones.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The number n when name is prefix + n written in decimal without leading zeros (the way the
// program numbers its keys and groups), compared without regard to case.
bool NumberedName(std::string_view name, std::string_view prefix, int32_t& n) {
  // At most 10 digits, enough for INT32_MAX (2147483647) and too few to overflow int64_t below; a
  // name equal to the prefix, with no digits, is refused.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 10) return false;
  if (CompareTextNoCase(name.substr(0, prefix.size()), prefix) != 0) return false;
  std::string_view digits = name.substr(prefix.size());
  // Rejects a leading zero, so "File01" is not read as File1.
  if (digits.size() > 1 && digits.front() == '0') return false;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // For example "File2147483648" has 10 digits but is above INT32_MAX, so it is refused.
  if (value > INT32_MAX) return false;
  n = static_cast<int32_t>(value);
  return true;
}

// The numbers that appear in the profile as key names prefix + n (groups false) or as group names
// prefix + n (groups true), in any group. Reading only these numbers reads every entry there is,
// whatever count the file claims.
std::set<int32_t> NumbersInProfile(const TIniFile& ini, std::string_view prefix, bool groups) {
  std::set<int32_t> numbers;
  // Names are taken from the raw bytes line by line, so every key or group present is listed.
  const std::string bytes = ini.Bytes();
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line = Trim(std::string_view(bytes).substr(start, end - start));
    start = end + 1;
    std::string_view name;
    if (groups) {
      if (line.empty() || line.front() != '[') continue;
      size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      // A group name is the trimmed text between '[' and the first ']'; a line with no ']' is
      // skipped.
      name = Trim(line.substr(1, close - 1));
    } else {
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      // A key name is the trimmed text before the first '='.
      name = Trim(line.substr(0, eq));
    }
    int32_t n = 0;
    if (NumberedName(name, prefix, n)) numbers.insert(n);
  }
  return numbers;
}

}  // namespace

TSettingsLists ReadLists(const TIniFile& ini) {
  TSettingsLists lists;

  // The set is ascending, so the loop stops at the first number not below "Files"; for example
  // Files=2 with File0, File1 and File5 reads File0 and File1 only.
  const int32_t files = ini.ReadInteger(kBackupList, "Files", 0);
  for (int32_t i : NumbersInProfile(ini, "File", false)) {
    if (i >= files) break;
    const std::string file = ini.ReadString(kBackupList, "File" + IntToText(i), "");
    // MakeEntry gives "" when it makes no entry; only a file that no longer exists is kept as
    // missing, while an existing file that is not a definition is dropped.
    std::string entry = MakeEntry(file);
    // A file that is gone stays listed, marked, until the user removes it.
    if (entry.empty() && !file.empty() && !FileExists(file)) entry = MissingFileEntry(file);
    if (!entry.empty()) lists.Definitions.push_back(std::move(entry));
  }

  // Defaults to 0, so a file without the key selects the first definition when there is one; a
  // value outside the list gives -1.
  const int32_t selected = ini.ReadInteger(kBackupList, "Selected", 0);
  lists.Selected =
      (selected >= 0 && selected < static_cast<int32_t>(lists.Definitions.size())) ? selected : -1;

  // The limit is only stored here: every recent group below "Files" is read, even beyond it, and
  // WriteLists applies it.
  lists.RecentLimit = ini.ReadInteger(kRestoreList, "Maxfiles", kDefaultRecentLimit);

  const int32_t recent = ini.ReadInteger(kRestoreList, "Files", 0);
  for (int32_t i : NumbersInProfile(ini, kRestoreFile, true)) {
    if (i >= recent) break;
    const std::string group = kRestoreFile + IntToText(i);
    std::string file = ini.ReadString(group, "Filename", kNoEntry);
    if (file == kNoEntry) continue;
    // Missing texts take these defaults, which WriteLists later writes back as they are.
    lists.Recent.push_back(JoinEntry({file, ini.ReadString(group, "Title", "(sem titulo)"),
                                      ini.ReadString(group, "Author", "(sem autor)"),
                                      ini.ReadString(group, "Notes", "..."),
                                      ini.ReadString(group, "Lastdate", "nunca")}));
  }
  return lists;
}

void WriteLists(const TSettingsLists& lists, TIniFile& ini) {
  const int32_t count = static_cast<int32_t>(lists.Definitions.size());
  // Erasing first removes File keys above the new count and any stray key in the group.
  ini.EraseGroup(kBackupList);
  ini.WriteInteger(kBackupList, "Files", count);
  ini.WriteInteger(kBackupList, "Selected",
                   (lists.Selected >= 0 && lists.Selected < count) ? lists.Selected : -1);
  for (int32_t i = 0; i < count; ++i) {
    ini.WriteString(kBackupList, "File" + IntToText(i), EntryFileName(lists.Definitions[i]));
  }

  // The count is the list's size clamped to 0..RecentLimit, a negative limit counting as 0;
  // RestoreFile groups are not erased, so those above the count stay, unread while "Files" is
  // lower.
  const int32_t written =
      std::clamp(static_cast<int32_t>(lists.Recent.size()), 0, std::max(lists.RecentLimit, 0));
  ini.WriteInteger(kRestoreList, "Files", written);
  for (int32_t i = 0; i < written; ++i) {
    std::vector<std::string> fields = SplitEntry(lists.Recent[i]);
    // Entries with fewer fields are padded with empty ones, so "X.ZPV\rTitulo" writes empty
    // Author, Notes and Lastdate.
    fields.resize(kRecentFields);
    const std::string group = kRestoreFile + IntToText(i);
    ini.WriteString(group, "Filename", fields[0]);
    ini.WriteString(group, "Title", fields[1]);
    ini.WriteString(group, "Author", fields[2]);
    ini.WriteString(group, "Notes", fields[3]);
    ini.WriteString(group, "Lastdate", fields[4]);
  }
}

}  // namespace salvor
