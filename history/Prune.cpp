// The keep rule applied to the sets in a destination.
#include "history/Prune.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/DestinationTemp.h"
#include "history/HistoryNames.h"
#include "history/NeededSets.h"
#include "history/SetCheck.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"

namespace salvor {

std::string LeftAloneText(const TArchiveVersion& version) {
  return Fill(Tr("Prune", "deixado como está (incompleto): %1: %2"), version.first_volume,
              version.problem);
}

std::string LaterThanNewestText(const TArchiveVersion& newest, const TArchiveVersion& later,
                                const TCalendar& calendar) {
  auto when = [&calendar](int64_t seconds) {
    const TCivilTime t = calendar.to_local(seconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return std::string(text);
  };
  return Fill(Tr("Prune",
                 "a cópia mais recente %1 (%2) é anterior a %3 (%4): o relógio deste "
                 "computador está atrasado; nenhuma cópia anterior foi apagada"),
              newest.first_volume, when(newest.completed), later.first_volume,
              when(later.completed));
}

TPrunePlan PlanPrune(const std::string& dir, const TSetOwner& owner, const TKeepRule& rule,
                     const TCalendar& calendar) {
  TPrunePlan plan;
  plan.dir = dir;
  plan.label = owner.label;
  plan.versions = ListVersions(dir, owner, calendar);
  plan.kept_by.assign(plan.versions.size(), 0);
  std::vector<size_t> whole;
  std::vector<int64_t> times;
  int64_t latest = 0;
  for (const auto& version : plan.versions) latest = std::max(latest, version.completed);
  const TArchiveVersion* newest = nullptr;
  for (size_t i = 0; i < plan.versions.size(); ++i) {
    const TArchiveVersion& version = plan.versions[i];
    if (version.newest) newest = &version;
    if (!version.whole) {
      plan.warnings.push_back(LeftAloneText(version));
      continue;
    }
    whole.push_back(i);
    // The newest is newest whatever its time says (a clock set back since).
    times.push_back(version.newest ? latest + 1 : version.completed);
  }
  const std::vector<uint32_t> kept = ApplyKeepRule(times, rule, calendar.to_local);
  const bool newest_whole = newest != nullptr && newest->whole;
  // A whole set recorded after the newest one: the clock that dated the newest was behind. The
  // rule would count the newest as older than sets it replaced; nothing is deleted until the
  // clock has passed them.
  const TArchiveVersion* later = nullptr;
  for (const size_t i : whole) {
    const TArchiveVersion& version = plan.versions[i];
    if (newest_whole && !version.newest && version.completed > newest->completed &&
        (later == nullptr || version.completed > later->completed)) {
      later = &version;
    }
  }
  if (later != nullptr) {
    plan.warnings.push_back(LaterThanNewestText(*newest, *later, calendar));
  }
  for (size_t k = 0; k < whole.size(); ++k) {
    plan.kept_by[whole[k]] = kept[k];
    if (kept[k] == 0 && newest_whole && later == nullptr && !plan.versions[whole[k]].newest) {
      plan.doomed.push_back(whole[k]);
    }
  }
  if (plan.doomed.empty()) return plan;
  // A set that a version which stays refers to stays too, whatever the rule says of it.
  std::vector<size_t> staying;
  for (size_t i = 0; i < plan.versions.size(); ++i) {
    if (std::find(plan.doomed.begin(), plan.doomed.end(), i) == plan.doomed.end()) {
      staying.push_back(i);
    }
  }
  std::string why;
  for (const size_t i : NeededVersions(plan.versions, staying, plan.doomed, &why)) {
    plan.kept_by[i] |= kKeptAsNeeded;
    plan.doomed.erase(std::find(plan.doomed.begin(), plan.doomed.end(), i));
  }
  if (!why.empty()) plan.warnings.push_back(why);
  return plan;
}

namespace {

// The files of a set in the order they leave: the first volume, the other volumes from the last,
// then the companion files, the manifest (which names the others) last.
std::vector<std::string> LeavingOrder(const TArchiveVersion& version) {
  std::vector<std::string> volumes, companions, manifests;
  for (size_t i = 1; i < version.files.size(); ++i) {
    const std::string extension = ExtensionOf(NameOf(version.files[i]));
    const bool numbered = extension.size() == 3 &&
                          std::all_of(extension.begin(), extension.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
    (numbered ? volumes : extension == "ZPM" ? manifests : companions).push_back(version.files[i]);
  }
  std::vector<std::string> order;
  if (!version.files.empty()) order.push_back(version.files.front());
  order.insert(order.end(), volumes.rbegin(), volumes.rend());
  order.insert(order.end(), companions.begin(), companions.end());
  order.insert(order.end(), manifests.begin(), manifests.end());
  return order;
}

// A failure as the prune names it: the code's text and the system's reason.
std::string ReasonOf(const TSalvorError& error) {
  std::string text = error.what();
  if (const auto* file_error = dynamic_cast<const TFileError*>(&error)) {
    if (file_error->OsError() != 0) {
      text += std::string(" (") + std::strerror(file_error->OsError()) + ")";
    }
  }
  return text;
}

void Unlink(const std::string& name) {
  if (PlannedDeleteFailure()) ThrowErrno(EPERM, name);  // as an immutable file refuses
  if (::unlink(ToOsName(name).c_str()) != 0) ThrowErrno(errno, name);
}

// Takes one set out of the way and deletes it (CarryOutPrune). True when every file went; the
// warnings of a failure are appended.
bool DeleteSet(const TPrunePlan& plan, const TArchiveVersion& version,
               std::vector<std::string>& warnings) {
  const std::vector<std::string> order = LeavingOrder(version);
  std::vector<std::string> aside;  // the temporary name of each file of order renamed so far
  for (const std::string& file : order) {
    std::string temp_name;
    try {
      // A new temporary name of the label, which the rename replaces.
      temp_name = CreateDestinationTemp(plan.dir, plan.label).name;
      RenameFile(file, temp_name);
      aside.push_back(temp_name);
    } catch (const TSalvorError& error) {
      if (!temp_name.empty()) DeleteFile(temp_name);
      std::string text =
          Fill(Tr("Prune", "não foi possível apagar %1: %2"), ShownText(file), ReasonOf(error));
      for (size_t k = aside.size(); k-- > 0;) {
        try {
          RenameFile(aside[k], order[k]);
        } catch (const TSalvorError& back) {
          text += Fill(Tr("Prune", "; não foi possível repor %1 (está em %2): %3"),
                       ShownText(order[k]), ShownText(aside[k]), ReasonOf(back));
        }
      }
      warnings.push_back(
          text + Fill(Tr("Prune", "; a cópia %1 foi mantida"), ShownText(version.first_volume)));
      return false;
    }
  }
  bool whole = true;
  for (size_t k = 0; k < aside.size(); ++k) {
    try {
      Unlink(aside[k]);
    } catch (const TSalvorError& error) {
      whole = false;
      warnings.push_back(Fill(Tr("Prune",
                                 "não foi possível apagar %1 (posto em %2): %3; a cópia %4 "
                                 "já foi retirada e o ficheiro será apagado na próxima cópia"),
                              ShownText(order[k]), ShownText(aside[k]), ReasonOf(error),
                              ShownText(version.first_volume)));
    }
  }
  return whole;
}

}  // namespace

namespace {

std::string NewestDamageText(const TArchiveVersion& newest, const std::string& problem) {
  return Fill(Tr("Prune",
                 "A cópia mais recente, %1, está danificada (%2): nenhuma cópia anterior "
                 "foi apagada, todas foram mantidas."),
              ShownText(newest.first_volume), problem);
}

}  // namespace

void CheckNewest(TPrunePlan& plan, const std::string& read_back) {
  plan.newest_checked = true;
  plan.newest_damage.clear();
  // LABEL.ZPV: first in the list unless a clock set back dated it before a kept set.
  const auto found = std::find_if(plan.versions.begin(), plan.versions.end(),
                                  [](const TArchiveVersion& v) { return v.newest; });
  if (found == plan.versions.end()) {  // never delete without a newest set
    plan.doomed.clear();
    return;
  }
  const TArchiveVersion& newest = *found;
  if (!newest.whole) {  // a damaged or incomplete newest: said, and nothing is deleted
    plan.doomed.clear();
    plan.newest_damage = NewestDamageText(newest, newest.problem);
    return;
  }
  if (plan.doomed.empty()) return;
  if (!read_back.empty() && read_back == newest.first_volume) return;
  const std::string problem = CheckFileProblem(newest.first_volume);
  if (problem.empty()) return;
  plan.newest_damage = NewestDamageText(newest, problem);
  plan.doomed.clear();
}

std::vector<std::string> CarryOutPrune(
    const TPrunePlan& plan, const std::function<void(const TArchiveVersion&)>& deleted) {
  std::vector<std::string> warnings;
  if (!plan.newest_checked) {
    warnings.push_back(
        Tr("Prune", "a cópia mais recente não foi verificada: nenhuma cópia anterior foi apagada"));
    return warnings;
  }
  if (!plan.newest_damage.empty()) return warnings;
  for (const size_t i : plan.doomed) {
    const TArchiveVersion& version = plan.versions[i];
    if (version.newest || !version.whole) continue;  // never, whatever the plan says
    if (DeleteSet(plan, version, warnings) && deleted) deleted(version);
  }
  return warnings;
}

}  // namespace salvor
