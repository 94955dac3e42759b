// A restore view that shows nothing: for runs no window watches (a read-back inside a backup,
// benchmarks, fuzzing, tests). No diskette is given (Cancel at every prompt), "Quer mesmo
// cancelar ?" is answered Yes, and the errors and the last stage are kept for the caller.
#pragma once

#include <string>
#include <vector>

#include "restore/TRestoreView.h"

namespace salvor {

class TQuietRestoreView : public TRestoreView {
 public:
  std::vector<std::string> errors;  // every ShowError text, in order
  std::string last_stage;
  bool details = true;  // what DetailsShown() answers

  void SetStage(const std::string& text) override { last_stage = text; }
  void SetCurrentFile(const std::string&) override {}
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t) override {}
  void SetSectionCounter(int32_t, int32_t) override {}
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  bool AskDiskette(int32_t) override { return false; }
  bool ConfirmCancel() override { return true; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ProcessEvents() override {}
  bool DetailsShown() override { return details; }
};

}  // namespace salvor
