// The backup engine's view on a terminal. Progress goes to standard error: on a terminal one
// updating line (overall percentage, section i de n, MB/s, the time left once 5% is done, the
// current file); otherwise a plain line per section. Diskette prompts and their questions are
// asked on standard error and answered on standard input (Enter = OK, "c" = Cancelar; the end of
// input, or Ctrl-C, cancels). Ctrl-C and SIGTERM ask the engine to stop: the file being compressed
// is left at its next block.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backup/TBackupView.h"
#include "cli/TerminalPrompt.h"

namespace salvor {
class TBackupEngine;
}

namespace salvor::cli {

class TTerminalBackupView : public TBackupView {
 public:
  // tty: standard error is a terminal (one updating line); otherwise plain lines.
  TTerminalBackupView(bool tty, bool format_wanted, bool allow_missing = false);
  // The engine that an interrupt is passed on to.
  void SetEngine(TBackupEngine* engine) { engine_ = engine; }
  // Clears the progress line (before an error text is written).
  void ClearLine();

  void SetRunning(bool on) override;
  void SetGroupText(const std::string&) override {}
  void SetStage(const std::string& text) override;
  void SetCurrentFile(const std::string& name) override;
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t percent) override;
  void SetSectionCounter(int32_t i, int32_t n) override;
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  void ShowDefinition(const TMyBackup& definition) override;
  bool DetailsShown() override { return false; }
  bool FormatWanted() override { return format_wanted_; }
  bool AskDiskette(const std::string& text) override;
  bool ConfirmCancel() override;
  void ShowError(const std::string& text) override;
  void ProcessEvents() override;
  // Goes on only with --allow-missing; otherwise says why the run is refused.
  bool ConfirmMissingSections(const std::vector<std::string>& paths) override;
  // True when the run was refused for missing section directories.
  bool RefusedMissing() const { return refused_missing_; }
  // ArchiveVersionLine on standard error ("formato Compatível, versão recente: " and why, or
  // "formato Completo: " and the compression); nothing for version 102.
  void ShowArchiveVersion(const TArchiveChoice& choice) override;
  // Printed on standard error at once, each on its own line.
  void AddWarning(const std::string& text) override;
  // The summary of a completed run: the last line on standard error.
  void ShowSummary(const std::string& text) override;

 private:
  // Redraws the progress line; at most ten times a second unless forced.
  void Draw(bool force);
  void PassOnInterrupt();

  TTerminalLine line_;
  bool format_wanted_;
  bool allow_missing_;
  bool refused_missing_ = false;
  TBackupEngine* engine_ = nullptr;
  std::vector<std::string> section_rows_;
  std::vector<std::string> warned_;
  int64_t total_size_ = 0;
  int32_t percent_ = 0;
  int32_t section_ = 0;
  int32_t sections_ = 0;
  std::string stage_;
  std::string file_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace salvor::cli
