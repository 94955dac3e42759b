// What the restore engine needs of its window. The restore window implements it on its controls,
// the command line on a terminal, tests as recorders. Texts are UTF-8. Every call is made
// on the engine's thread; the window may handle its pending events only inside ProcessEvents()
// and inside the modal questions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/TVolumePrompt.h"

namespace salvor {

// AskDiskette, ConfirmCancel, ShowError and ProcessEvents come from TVolumePrompt.
class TRestoreView : public TVolumePrompt {
 public:

  virtual void SetStage(const std::string& text) = 0;
  // Name of the file being restored; "" clears it.
  virtual void SetCurrentFile(const std::string& name) = 0;
  virtual void SetFileProgress(int32_t percent) = 0;
  virtual void SetTotalProgress(int32_t percent) = 0;
  // Shows i + " de " + n.
  virtual void SetSectionCounter(int32_t i, int32_t n) = 0;
  // Section i (1-based): 0 waiting, 1 in progress, 2 done, 3 cancelled.
  virtual void SetSectionState(int32_t i, int32_t state) = 0;
  virtual void SetSectionDone(int32_t i, int32_t count) = 0;
  virtual bool DetailsShown() = 0;

  // Added with the run's time: the rate and time left while a run goes
  // ("12.3 MB/s, faltam 1 min 05 s"; "" clears it), and the line that sums up a completed run.
  // By default nothing is shown.
  virtual void SetRateText(const std::string& /*text*/) {}
  virtual void ShowSummary(const std::string& /*text*/) {}
  // --- Operations with a default, which a view may leave out; no default writes anything ---

  enum class TNewerAnswer { Replace, Keep, Cancel };
  // Asked once, before a restore writes anything, when `count` files at their destinations are
  // newer than their archived copies; `examples` are the first of them (at most ten). Replace
  // ("Sim") writes over them, Keep ("Não") leaves them and counts them as not restored, Cancel
  // runs nothing.
  virtual TNewerAnswer AskReplaceNewer(int32_t /*count*/,
                                       const std::vector<std::string>& /*examples*/) {
    return TNewerAnswer::Cancel;
  }
  // An information message at the end of a run (the counts of a verification, the files kept).
  virtual void ShowReport(const std::string& /*text*/) {}
};

}  // namespace salvor
