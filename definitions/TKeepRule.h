// How many earlier backups a definition keeps ([Info] KeepLast, KeepDaily, KeepWeekly,
// KeepMonthly). Every count 0 (the keys absent) keeps one archive, replaced at every run.
#pragma once

#include <cstdint>

namespace salvor {

struct TKeepRule {
  int32_t last = 0;     // the n newest sets
  int32_t daily = 0;    // the newest of each of the n latest calendar days with a backup
  int32_t weekly = 0;   // the same per ISO week
  int32_t monthly = 0;  // the same per calendar month

  bool Any() const { return last > 0 || daily > 0 || weekly > 0 || monthly > 0; }
  bool operator==(const TKeepRule&) const = default;
};

}  // namespace salvor
