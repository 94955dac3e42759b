// The files of a set's hard-disk volumes, in the order their bytes follow one another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor {

// first_volume, then HardDiskVolumeName(first_volume, k) for k = 2..count: the volumes of a set
// of count volumes that lie beside its first. A count below 1 gives the first volume alone.
std::vector<std::string> SetVolumeFiles(const std::string& first_volume, int32_t count);

}  // namespace salvor
