// The program's version and those of the libraries that salvor_core uses (zstd, xxHash, ISA-L),
// for the "Acerca do Salvor" window. No Qt: the windows add Qt's own.
#pragma once

#include <string>
#include <vector>

namespace salvor {

struct TLibraryVersion {
  std::string Name;     // "zstd"
  std::string Version;  // "1.5.4"
};

// The project's version ("6.0"), as the build gives it.
std::string ProgramVersion();

// zstd and xxHash as the loaded library reports itself; ISA-L, which has no such call, as the
// headers it was built with say.
std::vector<TLibraryVersion> CoreLibraryVersions();

}  // namespace salvor
