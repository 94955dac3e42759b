// Names of a set's hard-disk volumes.
#include "archive/SetVolumes.h"

#include "archive/VolumeJoiner.h"

namespace salvor {

std::vector<std::string> SetVolumeFiles(const std::string& first_volume, int32_t count) {
  std::vector<std::string> names{first_volume};
  for (int32_t k = 2; k <= count; ++k) names.push_back(HardDiskVolumeName(first_volume, k));
  return names;
}

}  // namespace salvor
