#include "platform/OpenFileLimit.h"

#include <sys/resource.h>

namespace salvor {

namespace {

// What an unlimited limit stands for: more than any run holds open.
constexpr int64_t kUnlimited = 1024 * 1024;

}  // namespace

int64_t SoftOpenFileLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > static_cast<rlim_t>(kUnlimited)) {
    return kUnlimited;
  }
  return static_cast<int64_t>(limit.rlim_cur);
}

}  // namespace salvor
