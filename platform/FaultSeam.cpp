// The process-wide fault plan of the file layer.
#include "platform/FaultSeam.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace salvor {

namespace {

// The backup's compression jobs open and write files on several threads at once.
std::mutex& PlanMutex() {
  // A function-local static is built on first use, under thread-safe initialisation, before any
  // thread can lock it.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

TFaultPlan& FaultPlan() {
  // The plan is handed out by reference without the mutex, so tests assign it directly; the
  // functions below change it only while holding PlanMutex.
  static TFaultPlan plan;
  return plan;
}

int PlannedOpenError(const std::string& name, bool creates) {
  const std::lock_guard<std::mutex> hold(PlanMutex());
  TFaultPlan& plan = FaultPlan();
  ++plan.open_count;
  // Post-decrement countdown: with 2, the first two opens leave 1 and 0, and the third sees 0,
  // fails and leaves -1, so no later open fails this way. It counts every open whatever its name,
  // and fail_creates_only does not filter it.
  if (plan.opens_before_failure >= 0 && plan.opens_before_failure-- == 0) return plan.open_errno;
  if (plan.fail_open_matching.empty()) return 0;
  if (plan.fail_creates_only && !creates) return 0;
  // An empty fail_open_matching was already excluded above, so an empty pattern never matches
  // every name.
  return name.find(plan.fail_open_matching) != std::string::npos ? plan.open_errno : 0;
}

int64_t TakeWriteBudget(int64_t count) {
  const std::lock_guard<std::mutex> hold(PlanMutex());
  TFaultPlan& plan = FaultPlan();
  if (plan.log_writes) plan.write_log.push_back(count);
  // A negative budget means no limit, and nothing is taken from it.
  if (plan.write_budget < 0) return count;
  // Example: budget 100 and count 300 give allowed 100 and budget 0; every later write then gets
  // 0.
  const int64_t allowed = std::min(count, plan.write_budget);
  plan.write_budget -= allowed;
  return allowed;
}

void PlannedStep() {
  const std::lock_guard<std::mutex> hold(PlanMutex());
  TFaultPlan& plan = FaultPlan();
  // _exit skips destructors and atexit handlers, so the process ends as a kill would end it, with
  // no cleanup.
  if (plan.steps_before_exit >= 0 && plan.steps_before_exit-- == 0) ::_exit(kFaultExitCode);
}

bool PlannedDeleteFailure() {
  // PlannedStep is called before this function's lock because it takes the same non-recursive
  // mutex itself.
  PlannedStep();
  const std::lock_guard<std::mutex> hold(PlanMutex());
  TFaultPlan& plan = FaultPlan();
  ++plan.delete_count;
  return plan.deletes_before_failure >= 0 && plan.deletes_before_failure-- == 0;
}

int PlannedRenameError() {
  PlannedStep();
  const std::lock_guard<std::mutex> hold(PlanMutex());
  TFaultPlan& plan = FaultPlan();
  ++plan.rename_count;
  if (plan.renames_before_failure >= 0 && plan.renames_before_failure-- == 0) {
    return plan.rename_errno;
  }
  return 0;
}

bool PlannedReadBackDamage(const std::string& name) {
  const std::lock_guard<std::mutex> hold(PlanMutex());
  TFaultPlan& plan = FaultPlan();
  // A name that does not match uses up neither counter.
  if (plan.damaged_read_backs <= 0 || plan.damage_read_back_matching.empty() ||
      name.find(plan.damage_read_back_matching) == std::string::npos) {
    return false;
  }
  // Example: read_backs_before_damage 1 and damaged_read_backs 2 give one true matching read-back,
  // then two damaged ones, then true ones again.
  if (plan.read_backs_before_damage > 0) {
    --plan.read_backs_before_damage;
    return false;
  }
  --plan.damaged_read_backs;
  return true;
}

}  // namespace salvor
