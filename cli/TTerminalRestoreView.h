// The restore engine's view on a terminal (also used by verify). Progress goes to standard
// error: on a terminal one updating line (overall percentage, section i de n, the current
// file); otherwise a plain line per section and per stage. Diskette prompts are asked on
// standard error and answered on standard input (Enter = OK, "c" = Cancelar; the end of input,
// or Ctrl-C, cancels). With a TInterruptGuard installed, Ctrl-C asks the engine to cancel after
// the current file (ProcessEvents turns it into RequestCancel).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "cli/TerminalPrompt.h"
#include "archive/EntrySelection.h"
#include "restore/TRestoreView.h"

namespace salvor {
class TMyBackup;
}

namespace salvor::cli {

class TTerminalRestoreView : public TRestoreView {
 public:
  // tty: standard error is a terminal (one updating line); otherwise plain lines.
  explicit TTerminalRestoreView(bool tty) : line_(tty) {}
  // What an interrupt calls (the engine's or the verifier's RequestCancel).
  void SetCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }
  // The catalogue whose section paths the section lines show.
  void SetCatalogue(const TMyBackup* catalogue) { catalogue_ = catalogue; }
  // The entries the run restores (--include, --exclude): each section's line counts those only.
  void SetSelection(TEntryPicks picks) { picks_ = std::move(picks); }
  // Clears the progress line (before other text is written).
  void ClearLine();
  // How AskReplaceNewer is answered (the command line's --overwrite-newer); Cancel by default.
  void SetNewerAnswer(TNewerAnswer answer) { newer_answer_ = answer; }

  void SetStage(const std::string& text) override;
  void SetCurrentFile(const std::string& name) override;
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t percent) override;
  void SetSectionCounter(int32_t i, int32_t n) override;
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  bool AskDiskette(int32_t k) override;
  bool ConfirmCancel() override;
  void ShowError(const std::string& text) override;
  void ProcessEvents() override;
  // The summary of a completed run: the last line on standard error.
  void ShowSummary(const std::string& text) override;
  bool DetailsShown() override { return false; }
  // Says how many newer files are kept or replaced (naming the first) and answers as set.
  TNewerAnswer AskReplaceNewer(int32_t count, const std::vector<std::string>& examples) override;
  void ShowReport(const std::string& text) override;

 private:
  void Draw(bool force);
  void PassOnInterrupt();

  TTerminalLine line_;
  std::function<void()> cancel_;
  const TMyBackup* catalogue_ = nullptr;
  TEntryPicks picks_;  // empty: every entry
  TNewerAnswer newer_answer_ = TNewerAnswer::Cancel;
  int32_t percent_ = 0;
  int32_t section_ = 0;
  int32_t sections_ = 0;
  std::string stage_;
  std::string file_;
};

}  // namespace salvor::cli
