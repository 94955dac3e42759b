// What the terminal views of backup, restore and verify share: the interrupt guard, the one
// updating progress line on standard error, and the questions asked under it (answered on
// standard input; the end of input, or Ctrl-C, answers "cancel").
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace salvor::cli {

// "Secção i de n", the counter that the progress lines show (in the chosen language).
std::string SectionCounterText(int32_t i, int32_t n);

// True when text, a stage an engine shows, is stage: the Portuguese text marked with
// TrNoop("TerminalPrompt", ...), or its translation, whether the engine shows its stages in
// Portuguese or in the chosen language.
bool IsStage(const std::string& text, const char* stage);

// Installs the SIGINT and SIGTERM handlers that ask to cancel; the destructor puts the previous
// handlers back.
class TInterruptGuard {
 public:
  TInterruptGuard();
  ~TInterruptGuard();
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;
  // True once an interrupt arrived.
  static bool Interrupted();
  // Reads one line of standard input into line (without its line end). False at the end of the
  // input, on a read error, or as soon as an interrupt arrives, also one that came just before
  // the read began.
  static bool ReadLine(std::string& line);
};

// The progress line of a view (only on a terminal) and the questions of the run.
class TTerminalLine {
 public:
  // tty: standard error is a terminal.
  explicit TTerminalLine(bool tty) : tty_(tty) {}

  bool Tty() const { return tty_; }
  // The width of the terminal on standard error (80 when it cannot be told).
  static int Columns();
  // Clears the progress line (before other text is written).
  void Clear();
  // True when the line is to be redrawn now: on a terminal, forced, not shown yet, or shown at
  // least 100 ms ago.
  bool DueForRedraw(bool force);
  // Rewrites the progress line with utf8 (terminal text, already cut to the width).
  void Show(const std::string& utf8);

  // Asks a question; false at the end of input or on an interrupt.
  bool ReadAnswer(const std::string& question, std::string& answer);
  // A diskette prompt: true for Enter (OK), false for "c" (Cancelar), the end of input or Ctrl-C.
  bool AskDiskette(const std::string& text);
  // "Quer mesmo cancelar ?": true for "s"/"sim", the end of input or Ctrl-C.
  bool ConfirmCancel();

  // Once an interrupt has arrived, calls cancel (when set) the first time since the last
  // ResetInterrupt and says so with message on standard error.
  void PassOnInterrupt(const std::function<void()>& cancel, const std::string& message);
  void ResetInterrupt() { cancel_passed_on_ = false; }

 private:
  bool tty_;
  bool line_shown_ = false;
  bool cancel_passed_on_ = false;
  std::chrono::steady_clock::time_point last_draw_;
};

}  // namespace salvor::cli
