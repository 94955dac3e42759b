// The backup view of a scheduled run, which nobody watches: progress as plain lines, and no
// question ever waits for an answer. A diskette prompt is answered Cancel (the run ends as
// "Cancelado"), a confirmation to cancel is answered Yes. It notes what the run's report needs:
// the question that ended it, the errors shown, the section folders that were missing.
#pragma once

#include <string>
#include <vector>

#include "cli/TTerminalBackupView.h"

namespace salvor::cli {

class TScheduledBackupView : public TTerminalBackupView {
 public:
  TScheduledBackupView() : TTerminalBackupView(false, false) {}

  void ShowDefinition(const TMyBackup& definition) override;
  bool AskDiskette(const std::string& text) override;
  bool ConfirmCancel() override { return true; }
  void ShowError(const std::string& text) override;

  // The question that ended the run, "" when none was asked.
  const std::string& Question() const { return question_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<std::string>& MissingFolders() const { return missing_; }

 private:
  std::string question_;
  std::vector<std::string> errors_;
  std::vector<std::string> missing_;
};

}  // namespace salvor::cli
