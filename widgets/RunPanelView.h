// TRunPanelView<View>: what the backup and the restore windows answer alike to their engines
// (View is TBackupView or TRestoreView): progress, sections, rate and summary go to the run
// panel's controls, "Quer mesmo cancelar ?" is asked in a box over the window, and the window's
// events are processed between files. Each window adds what its own engine asks.
#pragma once

#include <QCoreApplication>
#include <cstdint>
#include <string>

#include "widgets/RunPanel.h"

namespace salvor {

template <class View>
class TRunPanelView : public View, protected TRunPanel {
 public:
  void SetStage(const std::string& text) override { ShowStage(text); }
  void SetCurrentFile(const std::string& name) override { ShowCurrentFile(name); }
  void SetFileProgress(int32_t percent) override { ShowFileProgress(percent); }
  void SetTotalProgress(int32_t percent) override { ShowTotalProgress(percent); }
  void SetSectionCounter(int32_t i, int32_t n) override { ShowSectionCounter(i, n); }
  void SetSectionState(int32_t i, int32_t state) override { ShowSectionState(i, state); }
  void SetSectionDone(int32_t i, int32_t count) override { ShowSectionDone(i, count); }
  bool DetailsShown() override { return details_; }
  void SetRateText(const std::string& text) override { ShowRateText(text); }
  void ShowSummary(const std::string& text) override { ShowRunSummary(text); }
  bool ConfirmCancel() override { return ConfirmCancelRun(); }
  void ProcessEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace salvor
