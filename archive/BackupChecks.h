// Checks made before a backup run writes anything: a definition that cannot give a usable archive
// is refused with a TRefusedError whose text says why, in Portuguese.
#pragma once

#include <string>
#include <vector>

namespace salvor {

class TMyBackup;

// True when the definition's Destination names drive A: (exactly "A:").
bool IsDisketteDestination(const TMyBackup& definition);
// True when the stream is cut into volumes (option 8 or option 16).
bool VolumesWanted(const TMyBackup& definition);
// True when the volumes go to diskettes in drive A:, one each, with prompts (option 1 and
// volumes wanted).
bool DisketteVolumes(const TMyBackup& definition);
// True when a volume's capacity comes from VolSizes (every hard-disk volume, and option 16).
bool UsesVolumeSize(const TMyBackup& definition);

// Refuses a built definition with an empty Label, a Label that holds a separator or a character
// not allowed in file names, a diskette destination without volumes, an empty Destination where
// the archive is written, a VolSizes that gives no usable volume capacity, or a section path or
// file name longer than the 4,095 bytes that an archive can store.
void CheckDefinitionUsable(const TMyBackup& definition);

// The paths of the built sections whose directories are missing or cannot be listed (a renamed
// folder, an unmounted disk, no permission), in section order.
std::vector<std::string> MissingSectionDirectories(const TMyBackup& definition);
// The question asked before a run about those directories (Portuguese, one path a line).
std::string MissingSectionsText(const std::vector<std::string>& paths);

// Refuses volumes whose capacity cannot hold the whole catalogue (cat_size bytes): a backup is
// opened from its first volume alone.
void CheckCatalogueFits(int64_t capacity, int64_t cat_size);

// The volume count in the header of the archive whose first volume is first_volume; 0 when there
// is no such archive (no regular file, no archive signature, a count outside 1..999). Throws
// TFileError when the file is there and cannot be read: an archive is not replaced blindly.
int32_t ArchiveVolumeCount(const std::string& first_volume);

// Refuses, naming it, a place that a finished archive or volume cannot be renamed into: a
// directory or anything else that is not a file, or a file the user may not write.
void CheckReplaceable(const std::string& name);

// Refuses a volume number beyond the 999 that volume names can hold.
void CheckVolumeNumber(int64_t volume_number);

}  // namespace salvor
