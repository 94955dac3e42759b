/*
 * Keeps the 102 stream limit in a function-local static that tests can overwrite.
 */
#include "archive/FormatLimitSeam.h"

namespace salvor {

int64_t& Max102StreamLength() {
  static int64_t limit = kMax102StreamLength;
  return limit;
}

}  // namespace salvor
