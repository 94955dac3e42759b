/*
 * Reports the program's version from the SALVOR_VERSION macro and the names and versions of three
 * compression and checksum libraries. Each library's version is given as dotted text, in a fixed
 * order.
 */
#include "manager/LibraryVersions.h"

#include <isa-l.h>
#include <xxhash.h>
#include <zstd.h>

#ifndef SALVOR_VERSION
#error "SALVOR_VERSION comes from the project's version (manager/core.cmake)"
#endif

namespace salvor {

namespace {

// major * 10000 + minor * 100 + patch, xxHash's way of giving its version.
std::string DottedVersion(unsigned number) {
  // For example, 10802 gives "1.8.2": 10802/10000 is 1, 10802/100 is 108 and 108%100 is 8, and
  // 10802%100 is 2.
  return std::to_string(number / 10000) + "." + std::to_string(number / 100 % 100) + "." +
         std::to_string(number % 100);
}

}  // namespace

std::string ProgramVersion() { return SALVOR_VERSION; }

std::vector<TLibraryVersion> CoreLibraryVersions() {
  return {
      {"zstd", ZSTD_versionString()},
      {"xxHash", DottedVersion(XXH_versionNumber())},
      {"ISA-L", std::to_string(ISAL_MAJOR_VERSION) + "." + std::to_string(ISAL_MINOR_VERSION) +
                    "." + std::to_string(ISAL_PATCH_VERSION)},
  };
}

}  // namespace salvor
