// The keep rule applied to the sets in a destination.
#include "history/Prune.h"

#include <algorithm>
#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace salvor {

std::string LeftAloneText(const TArchiveVersion& version) {
  return T("deixado como está (incompleto): ") + version.first_volume + ": " + version.problem;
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
  return T("a cópia mais recente ") + newest.first_volume + " (" + when(newest.completed) +
         T(") é anterior a ") + later.first_volume + " (" + when(later.completed) +
         T("): o relógio deste computador está atrasado; nenhuma cópia anterior foi apagada");
}

TPrunePlan PlanPrune(const std::string& dir, const TSetOwner& owner, const TKeepRule& rule,
                     const TCalendar& calendar) {
  TPrunePlan plan;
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
  return plan;
}

std::vector<std::string> CarryOutPrune(const TPrunePlan& plan) {
  std::vector<std::string> warnings;
  for (const size_t i : plan.doomed) {
    const TArchiveVersion& version = plan.versions[i];
    if (version.newest || !version.whole) continue;  // never, whatever the plan says
    for (const std::string& file : version.files) {
      if (!DeleteFile(file)) warnings.push_back(T("não foi possível apagar ") + file);
    }
  }
  return warnings;
}

}  // namespace salvor
