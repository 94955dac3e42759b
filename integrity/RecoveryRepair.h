// Finding the damage that a recovery file can repair, and repairing it: every block of the
// archive's volumes (and of the recovery file's parity) is checked against its digest, the
// stripes that lost blocks are counted, and the volumes that hold lost blocks are rebuilt, each
// under a temporary name beside it and then renamed over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "integrity/RecoveryFile.h"

namespace salvor {

struct TStripeDamage {
  int64_t stripe = 0;
  std::vector<uint8_t> data;    // positions (0 to k - 1) of the data blocks lost
  std::vector<uint8_t> parity;  // parity blocks lost
};

struct TRepairScan {
  std::string first_volume;
  std::string recovery_name;
  TRecoveryHeader header;
  std::vector<std::string> volume_names;  // volume 1 first
  std::vector<bool> missing;              // no file of that name
  std::vector<int64_t> damaged;           // per volume, the damaged blocks that touch it
  std::vector<bool> rewrite;              // per volume: to be rebuilt (damaged, missing, or
                                          // of a wrong length)
  std::vector<TStripeDamage> stripes;     // stripes that lost a data block, within the code
  int64_t damaged_blocks = 0;             // data blocks lost
  int64_t damaged_parity = 0;             // parity blocks of the recovery file lost
  int64_t beyond = 0;                     // stripes that lost more blocks than m
  int64_t beyond_blocks = 0;              // over those stripes, the blocks each lost past m:
                                          // how many more the recovery data would need
  std::vector<bool> beyond_volumes;       // per volume: holds a lost block of such a stripe

  bool Intact() const;
  bool Repairable() const { return beyond == 0; }
};

// Reads first_volume's recovery file and every block of its volumes. Throws TRecoveryFileError
// for a recovery file that is missing, cannot be trusted or is another archive's.
TRepairScan ScanForRepair(const std::string& first_volume);

// The refusal of a scan beyond repair, naming the archive, the percentage, the volumes that
// cannot be rebuilt, the blocks lost and how many blocks are missing beyond what can be rebuilt:
// "Os dados de recuperação (5 %) de X não chegam para reconstruir o volume 3 (em falta):
// perderam-se 2.560 blocos de 4 KiB e faltam 250 blocos além dos que se podem reconstruir. Nada
// foi alterado."
std::string BeyondRepairText(const TRepairScan& scan);

// Rebuilds the volumes of a repairable scan; returns one line per volume rebuilt. Throws
// TRefusedError for a scan beyond repair, and the file system's error; either way no volume was
// changed.
std::vector<std::string> RepairVolumes(const TRepairScan& scan);

// What the recovery data can do for a damaged archive, for verify, restore and the windows to
// say. When it cannot mend the damage, line is BeyondRepairText; when the recovery file cannot
// be used (damaged, another set's), the reason naming it.
struct TRepairOutlook {
  bool present = false;     // a recovery file lies beside the archive
  bool repairable = false;  // it can repair damage found in the volumes
  std::string line;         // "" when there is nothing to say
};
// repair_command: how the user starts a repair ("salvor-cli repair FIRST", "Reparar").
TRepairOutlook RepairOutlookOf(const std::string& first_volume, const std::string& repair_command);

}  // namespace salvor
