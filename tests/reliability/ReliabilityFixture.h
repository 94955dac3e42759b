// Shared pieces of the reliability tests: a small tree to back up, snapshots of directories, a
// backup run of an already written definition (so that a fault plan reaches only the run), and
// a restore of a first volume into a target directory.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "crypto/PasswordSource.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/FixedPassword.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {

// Relative path -> bytes of every regular file below a directory (directories are walked).
using TSnapshot = std::map<std::string, std::string>;
TSnapshot Snapshot(const std::string& dir);
// One line per file: its name, its size and a hash of its bytes (for short failure messages).
std::string Describe(const TSnapshot& snapshot);
// Makes dir hold exactly the files of snapshot (everything else below it is removed).
void Reinstate(const std::string& dir, const TSnapshot& snapshot);

// How the archive is stored.
struct TStorage {
  const char* name;
  int32_t options;
  int32_t vol_sizes;
  int32_t recovery = 0;  // [Info] Recovery
  const char* format = "auto";  // [Info] Format
  int32_t keep_last = 0;         // [Info] KeepLast
  bool encrypted = false;        // [Info] Encryption
};
// A single file; fixed volumes of 1 KB on the hard disk.
inline constexpr TStorage kSingleFile{"SingleFile", 6, 1440};
inline constexpr TStorage kSmallVolumes{"SmallVolumes", 2 + 16, 1};
// Those volumes with a recovery file beside them.
inline constexpr TStorage kRecoveredVolumes{"RecoveredVolumes", 2 + 16, 1, 20};
// The full format (zstd), a single file and volumes with recovery data.
inline constexpr TStorage kFullSingleFile{"FullSingleFile", 6, 1440, 0, "full"};
inline constexpr TStorage kFullVolumes{"FullVolumes", 2 + 16, 1, 20, "full"};
// The full format keeping earlier versions: each run stores only what the kept sets lack.
inline constexpr TStorage kVersionsSingleFile{"VersionsSingleFile", 6, 1440, 0, "full", 3};
inline constexpr TStorage kVersionsVolumes{"VersionsVolumes", 2 + 16, 1, 20, "full", 3};
// Encrypted: a single file (sealed as it is written) and volumes (sealed as they are cut).
inline constexpr TStorage kEncryptedSingleFile{"EncryptedSingleFile", 6, 1440, 0, "full", 3, true};
inline constexpr TStorage kEncryptedVolumes{"EncryptedVolumes", 2 + 16, 1, 20, "full", 3, true};

class TReliabilityTest : public TBackupTest {
 protected:
  // Encrypted storages: every run and restore is answered the same password, at little cost.
  TCheapKeyDerivation cheap_;
  TFixedPassword password_{{"palavra da fiabilidade"}};
  TPasswordSourceScope password_scope_{&password_};

  // src/ with a text, an empty file, bytes, and a subdirectory with accents in its names.
  void SmallTree();
  // A definition over src/ (with its subdirectories) into out/, written to DefinitionFile().
  TDefinitionRecipe WriteRecipe(const TStorage& storage);
  // Runs the definition file as it is; returns the error text ("" when the run completed).
  std::string Run(TRecordingView& view);
  std::string Run();
  // SmallTree, WriteRecipe(storage) and Run: the first archive; returns Run's text.
  std::string MakeArchive(const TStorage& storage);
  // Restores the backup whose first volume is first into target; returns the final stage, or
  // "not opened: " and the error when the archive could not be opened.
  std::string Restore(const std::string& first, const std::string& target, TRestoreRecorder& view);
  std::string Restore(const std::string& first, const std::string& target);
};

// The stream offsets at which a write budget makes each logged write fail: at its first byte,
// its middle and its last byte.
std::vector<int64_t> WriteBoundaries(const std::vector<int64_t>& log);

}  // namespace salvor::test
