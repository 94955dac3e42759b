// Load, Save and UpdateLastDate: the definition file (INI form, groups "Info" and "SectionN").
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "definitions/CompressionLevel.h"
#include "definitions/TMyBackup.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

constexpr const char* kInfo = "Info";
// Far beyond any real definition (each costs a hundred bytes or so when empty).
constexpr int64_t kMostDefinitions = 1 << 20;

constexpr const char* kKeepKeys[] = {"KeepLast", "KeepDaily", "KeepWeekly", "KeepMonthly"};

int32_t* KeepField(TKeepRule& keep, int i) {
  int32_t* fields[] = {&keep.last, &keep.daily, &keep.weekly, &keep.monthly};
  return fields[i];
}

std::string SectionGroup(int32_t i) { return "Section" + IntToText(i); }

// The number of a group named "sectionN" (the INI reader's lower-case name), or 0 for any other
// name. Numbers too large for 32 bits give the largest value.
std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int32_t SectionGroupNumber(const std::string& name) {
  static const std::string kPrefix = "section";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  int64_t number = 0;
  for (size_t i = kPrefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = std::min<int64_t>(number * 10 + (name[i] - '0'), std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(number);
}

// How many section definitions a file can really describe: no more than the highest "SectionN"
// group that the INI reader itself read, than the lines it read, nor than kMostDefinitions, so
// that a hand-edited count or group number can make the reading neither run nor allocate beyond
// what the file holds, whichever way its lines end. Groups missing below the highest one still
// read as empty definitions, keeping the numbers that path references use.
int32_t SectionGroupBound(const TIniFile& ini) {
  int32_t highest = 0;
  for (const std::string& name : ini.GroupNames()) {
    highest = std::max(highest, SectionGroupNumber(name));
  }
  return static_cast<int32_t>(std::min<int64_t>({highest, ini.LineCount(), kMostDefinitions}));
}

}  // namespace

bool IsDefinitionId(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

void TMyBackup::Load(const std::string& file_name) {
  if (!FileExists(file_name)) {
    Modified = false;
    return;
  }
  FileName = file_name;
  Clear();
  const TIniFile ini(file_name);
  Title = ini.ReadString(kInfo, "Title", "No title");
  Author = ini.ReadString(kInfo, "Author", "No author");
  // The date is read whole, so that a date with a time of day survives a save.
  const std::string date_text = ini.ReadString(kInfo, "Date", "0");
  double date = 0;
  if (!TextToFloat(date_text, date) || !std::isfinite(date)) {
    throw TConvertError::Float(date_text);
  }
  Date = date;
  Notes = ini.ReadString(kInfo, "Notes", "");
  Label = ini.ReadString(kInfo, "Label", "BACKUP");
  Destination = ini.ReadString(kInfo, "Destination", DefaultDestination());
  Options = ini.ReadInteger(kInfo, "Options", 6);
  VolSizes = ini.ReadInteger(kInfo, "VolSizes", 1440);
  Format = LowerAscii(ini.ReadString(kInfo, "Format", "auto")) == "full" ? "full" : "auto";
  Compression = CompressionName(ini.ReadString(kInfo, "Compression", "normal"));
  for (int i = 0; i < 4; ++i) {
    *KeepField(Keep, i) = std::max(ini.ReadInteger(kInfo, kKeepKeys[i], 0), 0);
  }
  Recovery = std::clamp(ini.ReadInteger(kInfo, "Recovery", 0), 0, 100);
  FullEvery = std::clamp(ini.ReadInteger(kInfo, "FullEvery", 0), 0, 3650);
  Encryption = ini.ReadInteger(kInfo, "Encryption", 0) == 1;
  Id = LowerAscii(ini.ReadString(kInfo, "Id", ""));
  if (!IsDefinitionId(Id)) Id.clear();
  int32_t count = ini.ReadInteger(kInfo, "Sections", 0);
  if (count > 0) count = std::min(count, SectionGroupBound(ini));
  for (int32_t i = 1; i <= count; ++i) {
    const std::string group = SectionGroup(i);
    TSecDefinition definition;
    definition.Path = ini.ReadString(group, "Path", "");
    definition.Include = ini.ReadString(group, "Include", "");
    definition.Exclude = ini.ReadString(group, "Exclude", "");
    definition.Recurse = ini.ReadInteger(group, "Recurse", 0);
    // Any value but 1 (absent, 0, not a number) keeps hidden directories out.
    definition.Hidden = ini.ReadInteger(group, "Hidden", 0) == 1 ? 1 : 0;
    definition.SkipDirs = ini.ReadString(group, "SkipDirs", "");
    Definitions.Add(definition);
  }
  Modified = false;
}

void TMyBackup::Save(const std::string& file_name) {
  FileName = file_name;
  TIniFile ini = [&file_name] {
    try {
      return TIniFile(file_name);
    } catch (const TFileError&) {
      throw TIniWriteError(file_name);
    }
  }();
  ini.WriteString(kInfo, "Title", Title);
  ini.WriteString(kInfo, "Author", Author);
  ini.WriteString(kInfo, "Date", FloatToText(Date));
  ini.WriteString(kInfo, "Notes", Notes);
  ini.WriteString(kInfo, "Label", Label);
  ini.WriteString(kInfo, "Destination", Destination);
  ini.WriteInteger(kInfo, "Sections", Definitions.Count());
  ini.WriteInteger(kInfo, "Options", Options);
  ini.WriteInteger(kInfo, "VolSizes", VolSizes);
  // Written when it asks for the full format or the file has it already (so a file without it
  // is saved as it was read).
  if (Format == "full" || ini.HasKey(kInfo, "Format")) ini.WriteString(kInfo, "Format", Format);
  // The same rule: a file without the key keeps none while the compression is the default.
  const std::string compression = CompressionName(Compression);
  if (compression != "normal" || ini.HasKey(kInfo, "Compression")) {
    ini.WriteString(kInfo, "Compression", compression);
  }
  // A file without the keys keeps none while the rule is off; a key it has takes the new count.
  for (int i = 0; i < 4; ++i) {
    const int32_t value = *KeepField(Keep, i);
    if (value > 0 || ini.HasKey(kInfo, kKeepKeys[i])) ini.WriteInteger(kInfo, kKeepKeys[i], value);
  }
  if (Recovery > 0 || ini.HasKey(kInfo, "Recovery")) ini.WriteInteger(kInfo, "Recovery", Recovery);
  if (FullEvery > 0 || ini.HasKey(kInfo, "FullEvery")) {
    ini.WriteInteger(kInfo, "FullEvery", FullEvery);
  }
  if (Encryption || ini.HasKey(kInfo, "Encryption")) {
    ini.WriteInteger(kInfo, "Encryption", Encryption ? 1 : 0);
  }
  // Given by a run, never by the editor: a file keeps what it has.
  if (!Id.empty()) ini.WriteString(kInfo, "Id", Id);
  for (int32_t i = 0; i < Definitions.Count(); ++i) {
    TSecDefinition definition;
    Definitions.Get(i, definition);
    const std::string group = SectionGroup(i + 1);
    ini.WriteString(group, "Path", definition.Path);
    ini.WriteString(group, "Include", definition.Include);
    ini.WriteString(group, "Exclude", definition.Exclude);
    ini.WriteInteger(group, "Recurse", definition.Recurse);
    // The walk's keys are written when they change the walk or the file has them already, so
    // that a file without them is saved as it was read.
    if (definition.Hidden == 1 || ini.HasKey(group, "Hidden")) {
      ini.WriteInteger(group, "Hidden", definition.Hidden);
    }
    if (!definition.SkipDirs.empty() || ini.HasKey(group, "SkipDirs")) {
      ini.WriteString(group, "SkipDirs", definition.SkipDirs);
    }
  }
  ini.Commit();
  Modified = false;
}

void TMyBackup::UpdateLastDate(double when) {
  if (FileName.empty()) return;
  LastDate = when;
  TIniFile ini = [this] {
    try {
      return TIniFile(FileName);
    } catch (const TFileError&) {
      throw TIniWriteError(FileName);
    }
  }();
  ini.WriteString(kInfo, "LastDate", FloatToText(when));
  ini.Commit();
}

}  // namespace salvor
