/*
 * Renders backup engine events on standard error. ShowDefinition stores the total size and one row
 * per section, and warns once about each missing or unreadable kind-0 folder. SetRunning starts
 * the clock, and the setters update the fields that Draw joins into a single progress line; off a
 * terminal, SetSectionCounter prints a line per section instead. Errors, warnings and summaries
 * clear the progress line first. SetStage and ProcessEvents pass interrupts on to the engine given
 * by SetEngine.
 */
#include "cli/TTerminalBackupView.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "archive/ArchiveFormat.h"
#include "backup/TBackupEngine.h"
#include "cli/Terminal.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

// Rounds to whole seconds and prints m:ss, or h:mm:ss from an hour up; e.g. 3725.4 gives 3725,
// shown as "1:02:05", and 59.6 gives "1:00".
std::string Duration(double seconds) {
  const auto total = static_cast<long>(seconds + 0.5);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

}  // namespace

TTerminalBackupView::TTerminalBackupView(bool tty, bool format_wanted, bool allow_missing)
    : line_(tty), format_wanted_(format_wanted), allow_missing_(allow_missing) {}

bool TTerminalBackupView::ConfirmMissingSections(const std::vector<std::string>& paths) {
  if (allow_missing_) return true;  // each was warned about when the definition was shown
  // Set before printing, so SetStage stays silent afterwards and the caller can learn of the
  // refusal through RefusedMissing.
  refused_missing_ = true;
  ClearLine();
  std::string text =
      paths.size() == 1
          ? Tr("TTerminalBackupView",
               "salvor-cli: a cópia não foi feita: a pasta desta secção não existe ou não pode "
               "ser lida:")
          : Tr("TTerminalBackupView",
               "salvor-cli: a cópia não foi feita: as pastas destas secções não existem ou não "
               "podem ser lidas:");
  for (const std::string& path : paths) {
    // An empty path is named "(caminho vazio)" so that its line is not blank.
    text += "\n  " + (path.empty() ? Tr("TTerminalBackupView", "(caminho vazio)") : path);
  }
  text += "\n" + Tr("TTerminalBackupView", "Com --allow-missing a cópia é feita sem elas.");
  PrintError(text);
  return false;
}

void TTerminalBackupView::ClearLine() { line_.Clear(); }

void TTerminalBackupView::SetRunning(bool on) {
  if (on) {
    // Restarts the clock and the percentage, so the speed and time left in Draw measure this run
    // only.
    start_ = std::chrono::steady_clock::now();
    percent_ = 0;
    line_.ResetInterrupt();
  } else {
    ClearLine();
  }
}

void TTerminalBackupView::SetStage(const std::string& text) {
  stage_ = text;
  // Runs before the refusal check, so an interrupt is still passed on after a refusal.
  PassOnInterrupt();
  if (refused_missing_) return;  // the refusal was said; no "Cancelado" after it
  if (IsStage(text, TrNoop("TerminalPrompt", "Terminado")) ||
      IsStage(text, TrNoop("TerminalPrompt", "Cancelado")) ||
      IsStage(text, TrNoop("TerminalPrompt", "Geração de Volumes..."))) {
    ClearLine();
    PrintError(text);
  }
}

void TTerminalBackupView::SetCurrentFile(const std::string& name) {
  file_ = ShownText(name);
  Draw(false);
}

void TTerminalBackupView::SetTotalProgress(int32_t percent) {
  // Forces a redraw only when the percentage moved; the same value again is drawn under the usual
  // rate limit.
  const bool changed = percent != percent_;
  percent_ = percent;
  Draw(changed);
}

void TTerminalBackupView::SetSectionCounter(int32_t i, int32_t n) {
  section_ = i;
  sections_ = n;
  if (line_.Tty()) {
    Draw(true);
    return;
  }
  std::string line = SectionCounterText(i, n);
  // i counts from 1, so section i's row is section_rows_[i - 1]; an i outside 1..rows prints the
  // counter alone.
  if (i >= 1 && static_cast<size_t>(i) <= section_rows_.size()) line += ": " + section_rows_[i - 1];
  PrintError(line);
}

void TTerminalBackupView::ShowDefinition(const TMyBackup& definition) {
  total_size_ = definition.TotalSize;
  // Rows are rebuilt on every call while warned_ persists, so a path is warned about only once
  // over the view's life.
  section_rows_.clear();
  for (const auto& section : definition.Sections) {
    section_rows_.push_back(section->Path + " (" +
                            CountText(section->FileCount, Tr("TTerminalBackupView", "ficheiro"),
                                      Tr("TTerminalBackupView", "ficheiros")) +
                            ")");
    if (section->Kind != 0) continue;
    const std::string& path = section->Path;
    const bool seen = std::find(warned_.begin(), warned_.end(), path) != warned_.end();
    if (seen) continue;
    // The text is only marked with TrNoop here and is translated when printed.
    const char* problem = nullptr;
    if (!DirectoryExists(path)) {
      problem =
          TrNoop("TTerminalBackupView", "salvor-cli: aviso: a pasta da secção não existe: %1");
    } else if (!DirectoryReadable(path)) {
      problem = TrNoop("TTerminalBackupView",
                       "salvor-cli: aviso: a pasta da secção não pode ser lida: %1");
    } else {
      continue;
    }
    warned_.push_back(path);
    ClearLine();
    PrintError(Fill(Tr("TTerminalBackupView", problem),
                    path.empty() ? Tr("TTerminalBackupView", "(caminho vazio)") : path));
  }
}

bool TTerminalBackupView::AskDiskette(const std::string& text) { return line_.AskDiskette(text); }

bool TTerminalBackupView::ConfirmCancel() { return line_.ConfirmCancel(); }

void TTerminalBackupView::ShowError(const std::string& text) {
  ClearLine();
  PrintError(text);
}

void TTerminalBackupView::ShowArchiveVersion(const TArchiveChoice& choice) {
  const std::string line = ArchiveVersionLine(choice);
  if (line.empty()) return;
  ClearLine();
  PrintError(line);
}

void TTerminalBackupView::ProcessEvents() {
  PassOnInterrupt();
  Draw(false);
}

void TTerminalBackupView::AddWarning(const std::string& text) {
  ClearLine();
  PrintError(Fill(Tr("TTerminalBackupView", "salvor-cli: aviso: %1"), ShownText(text)));
}

void TTerminalBackupView::PassOnInterrupt() {
  std::function<void()> cancel;
  // Without an engine the cancel function stays empty.
  if (engine_ != nullptr) cancel = [this] { engine_->RequestStop(); };
  line_.PassOnInterrupt(cancel, Tr("TTerminalBackupView", "A interromper: a cópia é cancelada..."));
}

void TTerminalBackupView::Draw(bool force) {
  if (!line_.DueForRedraw(force)) return;
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  char head[64];
  std::snprintf(head, sizeof head, "%3d%% | ", static_cast<int>(percent_));
  std::string line = head;
  line += SectionCounterText(section_, sections_);
  // Speed assumes the bytes done grow with the percentage: total_size_ 500,000,000 at 40% after 10
  // s gives 200,000,000 bytes, shown as " | 20.0 MB/s". It is skipped until 0.2 s have passed and
  // while the percentage is 0.
  if (elapsed > 0.2 && percent_ > 0) {
    const double bytes = static_cast<double>(total_size_) * percent_ / 100.0;
    char speed[32];
    std::snprintf(speed, sizeof speed, " | %.1f MB/s", bytes / elapsed / 1e6);
    line += speed;
  }
  // Time left scales the elapsed time by the remaining share: 30 s at 25% gives 30 * 75 / 25 = 90
  // s, shown as "1:30"; below 5% it is not shown.
  if (percent_ >= 5 && percent_ < 100) {
    line += " | " + Fill(Tr("TTerminalBackupView", "faltam %1"),
                         Duration(elapsed * (100 - percent_) / percent_));
  }
  if (!file_.empty()) line += " | " + file_;
  // Kept one column short of the terminal width.
  const auto width = static_cast<size_t>(TTerminalLine::Columns() - 1);
  line = FirstCharacters(line, width);
  line_.Show(TerminalText(line));
}

void TTerminalBackupView::ShowSummary(const std::string& text) {
  ClearLine();
  PrintError(text);
}

}  // namespace salvor::cli
