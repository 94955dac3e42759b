// List entries of the main window.
#include "manager/ListEntry.h"

#include <cmath>
#include <exception>

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Date-time values that the date routines can show: after 30/12/1899, up to 31/12/9999.
constexpr double kLastShowableDate = 2958466.0;

}  // namespace

// Every separator ends a field, so "a\rb\r" gives "a", "b" and "", and an entry with n separators
// gives n+1 fields.
std::vector<std::string> SplitEntry(const std::string& entry) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t cr = entry.find(kEntrySeparator, start);
    if (cr == std::string::npos) break;
    fields.push_back(entry.substr(start, cr - start));
    start = cr + 1;
  }
  fields.push_back(entry.substr(start));
  return fields;
}

// A carriage return inside a field becomes a blank, so SplitEntry of the result gives back as many
// fields as were joined. No fields give "".
std::string JoinEntry(const std::vector<std::string>& fields) {
  std::string entry;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) entry += kEntrySeparator;
    for (char c : fields[i]) entry += (c == kEntrySeparator ? ' ' : c);
  }
  return entry;
}

std::string EntryFileName(const std::string& entry) {
  return entry.substr(0, entry.find(kEntrySeparator));
}

// Unlike EntryFileName, an entry with no separator gives "" here: "x" gives "x" there and "" here.
std::string EntryFilePart(const std::string& entry) {
  size_t cr = entry.find(kEntrySeparator);
  return cr == std::string::npos ? std::string() : entry.substr(0, cr);
}

std::string EntryWithoutFile(const std::string& entry) {
  size_t cr = entry.find(kEntrySeparator);
  return cr == std::string::npos ? std::string() : entry.substr(cr + 1);
}

std::string LastRunText(const std::string& last_date_text) {
  double value = 0;
  if (!TextToFloat(last_date_text, value) || !std::isfinite(value)) {
    return Tr("ListEntry", "(data inválida)");
  }
  // Zero is tested before the range check because 0 would otherwise pass as a showable date and be
  // shown as 30/12/1899.
  if (value == 0) return Tr("ListEntry", "nunca...");
  if (value < 0 || value >= kLastShowableDate) return Tr("ListEntry", "(data inválida)");
  return FormatDatePattern(kLastRunPattern, value);
}

std::string MakeEntry(const std::string& file_name) {
  if (file_name.empty()) return std::string();
  try {
    TIniFile ini(file_name);
    // The default "!" is returned only when no Date value comes back, so any Date value at all,
    // even an empty one, makes the file a definition.
    if (ini.ReadString("Info", "Date", "!") == "!") return std::string();
    // A missing LastDate reads as "0" and shows as "nunca...".
    return JoinEntry({file_name, ini.ReadString("Info", "Title", Tr("ListEntry", "<sem titulo>")),
                      ini.ReadString("Info", "Author", Tr("ListEntry", "<autor nao especificado>")),
                      ini.ReadString("Info", "Notes", "..."),
                      LastRunText(ini.ReadString("Info", "LastDate", "0"))});
  } catch (const std::exception&) {
    // An unreadable file is not a definition.
    return std::string();
  }
}

std::string MissingFileEntry(const std::string& file_name) {
  const size_t slash = file_name.rfind(kPathSeparator);
  // With no path separator, the whole name is used as the base name.
  const std::string base = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  // The fields in order are file name, title (base name plus mark), empty author, the full file
  // name as notes, and an empty last-run text.
  return JoinEntry({file_name, base + " " + Tr("ListEntry", kMissingFileMark), "", file_name, ""});
}

std::string MakeRecentEntry(const std::string& first_volume, const std::string& definition_entry) {
  std::string entry = first_volume;
  for (char& c : entry) {
    if (c == kEntrySeparator) c = ' ';
  }
  // Only the volume is cleaned of carriage returns; the definition's remaining fields are taken
  // exactly as they are.
  return entry + kEntrySeparator + EntryWithoutFile(definition_entry);
}

void InsertRecent(std::vector<std::string>& recent, const std::string& entry, int32_t limit) {
  const std::string volume = EntryFileName(entry);
  // Duplicates are removed before the insert, so the new entry ends up as the only one for its
  // volume.
  std::erase_if(recent, [&volume](const std::string& old) { return EntryFileName(old) == volume; });
  recent.insert(recent.begin(), entry);
  // At most one entry is dropped. For example, with limit 3 and three entries, a new volume makes
  // four and the oldest goes. With limit 0, the new entry itself is removed again.
  if (static_cast<int64_t>(recent.size()) > limit) recent.pop_back();
}

std::string NoRecentChosenText(size_t recent_count) {
  if (recent_count == 0) {
    return Tr("ListEntry",
              "Ainda não há cópias recentes: para repor uma cópia, escolha-a com \"Outro...\".");
  }
  return Tr("ListEntry", "Escolha primeiro, na lista, a cópia a repor.");
}

}  // namespace salvor
