// List entries of the main window: up to five fields joined by a carriage return (the file name,
// the title, the author, the notes and the last-run text), made from a definition file's [Info]
// group or read back from the settings file. No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routines/Translate.h"

namespace salvor {

constexpr char kEntrySeparator = '\r';

// Pattern of the last-run text of an entry and of the editor's last-run label.
constexpr const char* kLastRunPattern = "ddd, dd/mmm/yyyy, hh:mm:ss";

// The fields of an entry, split at every carriage return (an empty entry gives one empty field).
std::vector<std::string> SplitEntry(const std::string& entry);
// Joins fields with carriage returns; a carriage return inside a field becomes a blank, so that
// a field never shifts the ones after it.
std::string JoinEntry(const std::vector<std::string>& fields);
// The text up to the first carriage return (the whole entry when it has none).
std::string EntryFileName(const std::string& entry);
// The text up to the first carriage return, empty when the entry has none.
std::string EntryFilePart(const std::string& entry);
// Everything after the first carriage return, empty when the entry has none.
std::string EntryWithoutFile(const std::string& entry);

// The last-run text for a "LastDate" value as stored: "nunca..." for 0, the date with
// kLastRunPattern for a date, "(data inválida)" for a text that is not a usable date.
std::string LastRunText(const std::string& last_date_text);

// The entry of a definition file, or "" when the file is missing, unreadable or has no [Info]
// "Date" key. Never throws.
std::string MakeEntry(const std::string& file_name);

// The mark that follows the name of a definition file that is no longer there (shown as
// Tr("ListEntry", kMissingFileMark)).
constexpr const char* kMissingFileMark = TrNoop("ListEntry", "(ficheiro em falta)");

// The entry that stands for a definition file that is gone: its name with kMissingFileMark as
// the title, the whole file name as the notes, the other fields empty.
std::string MissingFileEntry(const std::string& file_name);

// The recent entry of a completed backup: the first volume, then the definition entry's fields
// after its file name.
std::string MakeRecentEntry(const std::string& first_volume, const std::string& definition_entry);

// Puts entry at the top of the recent list, first removing every entry of the same first volume
// (a backup written over it replaced the one they describe); when the list then holds more than
// limit entries, its last entry is removed (one only).
void InsertRecent(std::vector<std::string>& recent, const std::string& entry, int32_t limit);

// What "Repôr" says when no backup of the recent list is chosen: how to choose one, from the list
// or, when it holds none (recent_count 0), through "Outro...".
std::string NoRecentChosenText(size_t recent_count);

}  // namespace salvor
