// Checks a backup without writing anything: joins its volumes where needed, walks every entry in
// catalogue order and expands it in memory, and checks the structure (magics, CatSize, total
// length, InfoPos and DataPos, names, Compressed flags, stored sizes, and that each expanded
// length equals the recorded Size). Diskette prompts and progress go through a TRestoreView.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "restore/TRestoreView.h"

namespace salvor {

struct TVerifyReport {
  int32_t files_checked = 0;          // entries read and expanded
  std::vector<std::string> problems;  // one line each (Windows-1252)
  bool cancelled = false;             // the user cancelled at a diskette prompt or between files
};

class TArchiveVerifier {
 public:
  explicit TArchiveVerifier(TRestoreView& view);
  TArchiveVerifier(const TArchiveVerifier&) = delete;
  TArchiveVerifier& operator=(const TArchiveVerifier&) = delete;

  // Never throws for a damaged archive: every failure becomes a problem line.
  TVerifyReport Verify(const std::string& first_volume);
  // Stops after the entry being expanded (from the view's ProcessEvents()).
  void RequestCancel() { cancel_ = true; }

 private:
  TRestoreView& view_;
  bool cancel_ = false;
};

}  // namespace salvor
