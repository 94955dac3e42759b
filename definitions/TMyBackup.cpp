/*
 * Holds a backup definition's own state. Clear sets every descriptive and storage field to its
 * default and empties the sections and section definitions. The section methods append sections to
 * the owned list and look them up by index or path. The setters raise Modified only when a value
 * really changes, and nothing here lowers it again.
 */
#include "definitions/TMyBackup.h"

#include <utility>

#include "platform/FileSystem.h"
#include "platform/Locale.h"

namespace salvor {

// Clear sets the defaults that depend on the running system, such as Date from Now() and the
// default destination.
TMyBackup::TMyBackup() { Clear(); }

// FileName, LastDate and the last build's totals and warning lists are left as they are. Load can
// therefore set FileName before calling Clear.
void TMyBackup::Clear() {
  Sections.clear();
  Definitions.Clear();
  Title = "Novo backup";
  Author = "No author";
  Date = Now();
  Notes.clear();
  Label = "BACKUP";
  Destination = DefaultDestination();
  // 6 is kOptHardDisk | kOptSingleVolume (2 | 4).
  Options = 6;
  VolSizes = 1440;
  Format = "auto";
  Compression = "normal";
  Keep = {};
  Recovery = 0;
  FullEvery = 0;
  Encryption = false;
  Id.clear();
  Modified = false;
}

TBackupSection* TMyBackup::Section(int32_t index) const {
  // A negative index or one at or past the count gives nullptr rather than touching the list.
  if (index < 0 || index >= SectionCount()) return nullptr;
  return Sections[static_cast<size_t>(index)];
}

int32_t TMyBackup::NewSection() {
  // The new section is built with this backup as its argument. Its index is the last one, the
  // count less one.
  Sections.emplace_back(this);
  return SectionCount() - 1;
}

// Build passes kind 0 for a section made from a definition and 2 for one found by a walk.
int32_t TMyBackup::AddSection(const std::string& path, const std::string& include,
                              const std::string& exclude, int32_t kind) {
  const int32_t index = NewSection();
  TBackupSection& section = *Sections.back();
  section.SetPath(path);
  section.SetIncludeText(include);
  section.SetExcludeText(exclude);
  section.Kind = kind;
  Modified = true;
  return index;
}

int32_t TMyBackup::FindSection(const std::string& path) const {
  // The paths are compared exactly, case included. The first match wins, and -1 means none.
  for (int32_t i = 0; i < SectionCount(); ++i) {
    if (Sections[static_cast<size_t>(i)]->Path == path) return i;
  }
  return -1;
}

namespace {

// Modified is set only when the value differs, so writing back the same title keeps an unchanged
// definition unmodified.
template <typename T>
void SetField(T& field, const T& value, bool& modified) {
  if (field != value) {
    field = value;
    modified = true;
  }
}

}  // namespace

void TMyBackup::SetTitle(const std::string& v) { SetField(Title, v, Modified); }
void TMyBackup::SetAuthor(const std::string& v) { SetField(Author, v, Modified); }
void TMyBackup::SetNotes(const std::string& v) { SetField(Notes, v, Modified); }
void TMyBackup::SetLabel(const std::string& v) { SetField(Label, v, Modified); }
void TMyBackup::SetDestination(const std::string& v) { SetField(Destination, v, Modified); }
void TMyBackup::SetDate(double v) { SetField(Date, v, Modified); }
void TMyBackup::SetOptions(int32_t v) { SetField(Options, v, Modified); }
void TMyBackup::SetVolSizes(int32_t v) { SetField(VolSizes, v, Modified); }

}  // namespace salvor
