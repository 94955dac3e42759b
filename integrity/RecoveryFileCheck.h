// The check of an archive's recovery file that a verification makes: its own digests (of header
// and table, and of every parity block) and whether it is this set's (MatchRecoveryFile). A
// recovery file that fails is a problem of the set: the day a volume is damaged it could not
// repair it.
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

struct TRecoveryFileCheck {
  bool present = false;        // a recovery file lies beside the archive
  std::string file;            // its name
  bool damaged = false;        // it cannot be read, or its bytes differ from its own digests
  bool foreign = false;        // another set's, or one that cannot be told from another set's
  int64_t damaged_parity = 0;  // parity blocks that differ from their digests
  // What is wrong, naming the file; "" when it is sound. Neither damaged nor foreign: a file of
  // the set could not be read now, so the recovery file could not be checked.
  std::string why;

  bool Sound() const { return why.empty(); }
};

// Reads the recovery file beside first_volume once, front to back. Never throws.
TRecoveryFileCheck CheckRecoveryFileOf(const std::string& first_volume);

// The problem line of a recovery file that is not sound. archive_intact: nothing else was found
// wrong with the set, so the line says that the archive itself is intact.
std::string RecoveryFileProblemText(const TRecoveryFileCheck& check, bool archive_intact);

}  // namespace salvor
