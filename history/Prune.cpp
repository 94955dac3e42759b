// The keep rule applied to the sets in a destination.
#include "history/Prune.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace salvor {

std::string LeftAloneText(const TArchiveVersion& version) {
  return T("deixado como está (incompleto): ") + version.first_volume + ": " + version.problem;
}

TPrunePlan PlanPrune(const std::string& dir, const std::string& label, const TKeepRule& rule,
                     const TCalendar& calendar) {
  TPrunePlan plan;
  plan.versions = ListVersions(dir, label, calendar);
  plan.kept_by.assign(plan.versions.size(), 0);
  std::vector<size_t> whole;
  std::vector<int64_t> times;
  int64_t latest = 0;
  for (const auto& version : plan.versions) latest = std::max(latest, version.completed);
  for (size_t i = 0; i < plan.versions.size(); ++i) {
    const TArchiveVersion& version = plan.versions[i];
    if (!version.whole) {
      plan.warnings.push_back(LeftAloneText(version));
      continue;
    }
    whole.push_back(i);
    // The newest is newest whatever its time says (a clock set back since).
    times.push_back(version.newest ? latest + 1 : version.completed);
  }
  const std::vector<uint32_t> kept = ApplyKeepRule(times, rule, calendar.to_local);
  const bool newest_whole = !plan.versions.empty() && plan.versions.front().newest &&
                            plan.versions.front().whole;
  for (size_t k = 0; k < whole.size(); ++k) {
    plan.kept_by[whole[k]] = kept[k];
    if (kept[k] == 0 && newest_whole && !plan.versions[whole[k]].newest) {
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
