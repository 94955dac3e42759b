// Which entries of a backup a restore writes or a search finds. A selection is a tick per file
// entry, section by section (TEntryPicks); masks make one from a catalogue. Texts are
// UTF-8; no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor {

class TMyBackup;

// picks[s][f] is true when file f of section s (both 0-based) is chosen. An empty TEntryPicks
// chooses every entry; a section or file beyond its size is not chosen.
using TEntryPicks = std::vector<std::vector<bool>>;

// True when the entry is chosen by picks (see TEntryPicks).
bool IsPicked(const TEntryPicks& picks, int32_t section, int32_t file);

// Every entry of the catalogue ticked (on true) or none (on false).
TEntryPicks PickAll(const TMyBackup& catalogue, bool on);

// Number of entries that picks chooses in the catalogue.
int64_t PickedCount(const TMyBackup& catalogue, const TEntryPicks& picks);
// Number of entries that picks chooses in section s (0-based); 0 for a section not there.
int64_t PickedInSection(const TMyBackup& catalogue, const TEntryPicks& picks, int32_t s);

// For every section, its path below the first section that contains it ("" for a section that
// no earlier one contains), "/" between components. A recursive section's subdirectories so get
// "sub", "sub/deep", and the files their relative paths.
std::vector<std::string> RelativeSectionPaths(const TMyBackup& catalogue);

// True when a mask chooses a file: a mask without "/" is matched against the name; a mask that
// begins with "/" against the whole path (section path + "/" + name, a Windows path with "/"
// for "\" and a "/" before its drive); any other mask with "/"
// against the path below the section tree (relative_dir + "/" + name, or the name alone). "*"
// stands for any run of characters ("/" included, so "fotos/*" takes everything below fotos),
// "?" for one; case does not count. A mask that ends with "/" stands for everything below it.
bool MaskChoosesFile(const std::string& mask, const std::string& section_path,
                     const std::string& relative_dir, const std::string& name);

// The entries that at least one include mask (every entry when there is none) and no exclude
// mask chooses.
TEntryPicks PickByMasks(const TMyBackup& catalogue, const std::vector<std::string>& include,
                        const std::vector<std::string>& exclude);

}  // namespace salvor
