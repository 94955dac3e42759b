// A definition's kept backups as the windows and the commands show and search them.
#include "history/DefinitionHistory.h"

#include <algorithm>

#include "archive/BackupChecks.h"
#include "archive/SetManifest.h"
#include "definitions/TMyBackup.h"
#include "history/HistoryNames.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// The label whose backup a first volume's name holds: LABEL.ZPV and LABEL-YYYYMMDD-HHMMSS.ZPV
// both give LABEL; "" for a name that ends otherwise.
std::string LabelOfName(const std::string& name) {
  // The extension is compared exactly, so only an upper-case "ZPV" counts; "copia.zpv" or a
  // numbered volume such as "COPIA.002" gives "" here.
  if (ExtensionOf(name) != "ZPV") return std::string();
  const std::string base = BaseOf(name);
  constexpr size_t kDated = 16;  // "-YYYYMMDD-HHMMSS"
  // Only a base longer than the 16-character suffix can hold a label before it.
  // "COPIA-20260101-120000" (21 characters) is tried with "COPIA", and DatedBaseTime accepts it.
  if (base.size() > kDated) {
    const std::string label = base.substr(0, base.size() - kDated);
    if (DatedBaseTime(base, label)) return label;
  }
  // A base too short for a date, or one whose last 16 characters are not a valid date, is the
  // label as it stands: "COPIA.ZPV" gives "COPIA".
  return base;
}

}  // namespace

TPrunePlan PlanOfDefinition(const std::string& definition_file, TMyBackup& definition,
                            const TCalendar& calendar) {
  // A missing definition is reported with its own path as kErrFileNotFound before Load is reached.
  if (!FileExists(definition_file)) throw TFileError(kErrFileNotFound, definition_file);
  definition.Load(definition_file);
  // This check runs after Load because it reads the loaded definition.
  if (IsDisketteDestination(definition)) {
    throw TRefusedError(Tr("DefinitionHistory", "Uma definição em disquetes guarda uma só cópia."));
  }
  // The plan is made over the mapped destination for the owner formed from the definition's label
  // and id, under its keep rule.
  return PlanPrune(MapDrivePath(definition.Destination), TSetOwner{definition.Label, definition.Id},
                   definition.Keep, calendar);
}

int64_t CompletionTimeOf(const std::string& first_volume, const TCalendar& calendar) {
  // A good manifest wins over every other source; the name and the file time are used only without
  // one.
  const TManifestRead read = ReadSetManifest(first_volume);
  if (read.state == TManifestState::Good) return read.manifest.completed;
  const std::string name = NameOf(first_volume);
  // A name that is not a first volume gives an empty label and goes straight to the file time.
  const std::string label = LabelOfName(name);
  if (!label.empty()) {
    // DatedBaseTime returns local civil time, so the calendar turns it into seconds. Plain
    // "COPIA.ZPV" fails here, because its base is not 16 characters longer than its label, and
    // falls through to the file time.
    if (const auto t = DatedBaseTime(BaseOf(name), label)) return calendar.from_local(*t);
  }
  try {
    // A missing file and a failure to read its time both give 0, the "unknown" of TSearchTarget.
    return FileExists(first_volume) ? FileUtcTime(first_volume) : 0;
  } catch (const TSalvorError&) {
    return 0;
  }
}

std::vector<TSearchTarget> WholeVersions(const std::vector<TArchiveVersion>& versions) {
  std::vector<TSearchTarget> targets;
  for (const TArchiveVersion& version : versions) {
    // The list keeps the input order and drops any version that is not whole.
    if (version.whole) targets.push_back({version.first_volume, version.completed});
  }
  return targets;
}

std::vector<TSearchTarget> WithKeptVersions(const std::vector<std::string>& first_volumes,
                                            const TCalendar& calendar) {
  std::vector<TSearchTarget> targets;
  // The duplicate test scans the targets built so far, so each volume appears once, wherever it
  // first came up.
  auto listed = [&targets](const std::string& volume) {
    return std::any_of(targets.begin(), targets.end(),
                       [&](const TSearchTarget& t) { return t.volume == volume; });
  };
  for (const std::string& volume : first_volumes) {
    if (listed(volume)) continue;
    // The given volume is added before its owner is looked at, so it is searched even when it has
    // no label or its directory cannot be listed.
    targets.push_back({volume, CompletionTimeOf(volume, calendar)});
    // Its manifest says whose it is; a set without one is taken by its name's label.
    const TManifestRead read = ReadSetManifest(volume);
    const TSetOwner owner = read.state == TManifestState::Good
                                ? TSetOwner{read.manifest.label, read.manifest.definition_id}
                                : TSetOwner{LabelOfName(NameOf(volume)), std::string()};
    // A volume with no readable owner, such as a name not ending in "ZPV" without a manifest, adds
    // only itself.
    if (owner.label.empty()) continue;
    std::vector<TArchiveVersion> versions;
    try {
      versions = ListVersions(DirectoryOf(volume), owner, calendar);
    } catch (const TSalvorError&) {
      continue;  // a directory that cannot be listed: the volume given is still searched
    }
    for (const TSearchTarget& kept : WholeVersions(versions)) {
      // The given volume, if whole, comes back in this list and is skipped here, since it is
      // already listed.
      if (!listed(kept.volume)) targets.push_back(kept);
    }
  }
  return targets;
}

bool FindInVersion(const TSearchTarget& target, const std::string& mask,
                   std::vector<TFoundFile>& found, TFindMatch match) {
  // Only the matches this call appends, from index "before" onward, are stamped; earlier entries
  // keep their own times.
  const size_t before = found.size();
  // When FindInBackup returns false, nothing is stamped.
  if (!FindInBackup(target.volume, mask, found, match)) return false;
  for (size_t i = before; i < found.size(); ++i) found[i].completed = target.completed;
  return true;
}

std::string CompletedDateText(int64_t seconds, const TCalendar& calendar) {
  // Seconds become local time first, then the pattern formats them as the windows show dates.
  const TCivilTime t = calendar.to_local(seconds);
  return FormatDatePattern("ddd, dd/mmm/yyyy, hh:mm:ss",
                           EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second));
}

std::string KeptByWords(uint32_t kept_by) {
  // Table order fixes the order of the words. kKeptAsNewest|kKeptByLast gives "mais recente,
  // últimas". Bits not in the table are ignored.
  static const std::pair<uint32_t, const char*> kNames[] = {
      {kKeptAsNewest, TrNoop("DefinitionHistory", "mais recente")},
      {kKeptByLast, TrNoop("DefinitionHistory", "últimas")},
      {kKeptByDaily, TrNoop("DefinitionHistory", "diária")},
      {kKeptByWeekly, TrNoop("DefinitionHistory", "semanal")},
      {kKeptByMonthly, TrNoop("DefinitionHistory", "mensal")},
      {kKeptAsNeeded, TrNoop("DefinitionHistory", "guarda conteúdos de outras")}};
  std::string text;
  for (const auto& [bit, name] : kNames) {
    if ((kept_by & bit) == 0) continue;
    if (!text.empty()) text += ", ";
    // TrNoop only marks the texts for translation; Tr translates them when the text is built.
    text += Tr("DefinitionHistory", name);
  }
  // Zero, or only bits outside the table, gives "fora da regra".
  return text.empty() ? Tr("DefinitionHistory", "fora da regra") : text;
}

}  // namespace salvor
