// Where an archive's volumes lie and how they are read back, decided from a definition's Options
// and Label alone. The backup engine writes by it, the restore engine and the verifier read by
// it, so that what one writes the others find: a definition on which they could disagree is
// refused before a run writes anything.
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

class TMyBackup;

struct TVolumeLayout {
  bool cut = false;        // the stream is cut into volumes (option 8 or 16)
  bool joined = false;     // a reader joins the volumes first (diskettes, or not a single volume)
  bool diskettes = false;  // the volumes are on diskettes in drive A:, one each, asked for
};

// The layout of Options as stored in a definition or in an archive's header.
TVolumeLayout VolumeLayoutOf(int32_t options);

// Volume k (1-based) of label in dir: dir + "/" + label + "." + "ZPV" or k in three digits.
std::string VolumeFileName(const std::string& dir, const std::string& label, int32_t k);

// The directory that receives the volumes of a definition: drive A: for diskettes, else its
// Destination (with "A:" prefixes mapped to drive A:).
std::string VolumeDirectory(const TMyBackup& definition);

// Volume k of a definition, as the writer names it and a reader of diskettes looks for it.
std::string DefinitionVolumeName(const TMyBackup& definition, int32_t k);

// Refuses (TRefusedError, saying which setting to change) a definition whose Options or Label
// would make the writer and a reader disagree: a single volume together with volumes, diskettes
// without volumes.
void CheckLayoutAgrees(const TMyBackup& definition);

// Refuses (TRefusedError naming the label and the limit) diskette volumes whose Label the archive
// version chosen for the run cannot keep whole in the header's 8 bytes: a reader asks for each
// diskette's volume by the label it reads there. Called once the version is chosen, before
// anything is written.
void CheckDisketteLabelStored(const TMyBackup& definition, int32_t version);

}  // namespace salvor
