// The process-wide fault plan of the file layer.
#include "platform/FaultSeam.h"

#include <algorithm>

namespace salvor {

TFaultPlan& FaultPlan() {
  static TFaultPlan plan;
  return plan;
}

int PlannedOpenError(const std::string& name, bool creates) {
  TFaultPlan& plan = FaultPlan();
  ++plan.open_count;
  if (plan.opens_before_failure >= 0 && plan.opens_before_failure-- == 0) return plan.open_errno;
  if (plan.fail_open_matching.empty()) return 0;
  if (plan.fail_creates_only && !creates) return 0;
  return name.find(plan.fail_open_matching) != std::string::npos ? plan.open_errno : 0;
}

int64_t TakeWriteBudget(int64_t count) {
  TFaultPlan& plan = FaultPlan();
  if (plan.log_writes) plan.write_log.push_back(count);
  if (plan.write_budget < 0) return count;
  const int64_t allowed = std::min(count, plan.write_budget);
  plan.write_budget -= allowed;
  return allowed;
}

}  // namespace salvor
