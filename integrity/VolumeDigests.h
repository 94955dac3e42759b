// A set's hard-disk volumes against the lengths and digests its check file records: one check
// that a verification, a restore and a prune share.
#pragma once

#include <string>
#include <vector>

#include "integrity/CheckFile.h"

namespace salvor {

// One problem line per volume of the set whose length or digest differs from the check file's,
// or that is missing; the names of those volumes go to *damaged when given. Hard-disk volumes
// only: diskettes are checked through their entries.
// stop, when given and set, ends the check at the next block with TVolumeCheckStopped.
std::vector<std::string> CheckVolumeDigests(const std::string& first_volume, bool diskettes,
                                            const TCheckData& data,
                                            std::vector<std::string>* damaged = nullptr,
                                            const std::atomic<bool>* stop = nullptr);

}  // namespace salvor
