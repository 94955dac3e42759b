/*
 * Renders restore and verify events on standard error. The setters store the percentage, section,
 * stage and current file that Draw joins into the progress line. Off a terminal, each section gets
 * its own line naming its catalogue path and the number of picked entries. Final stages are
 * printed as lines of their own, and errors, reports and summaries clear the progress line first.
 * Interrupts go to the cancel function set by SetCancel.
 */
#include "cli/TTerminalRestoreView.h"

#include <cstdio>

#include "cli/Terminal.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

bool IsFinalStage(const std::string& text) {
  return IsStage(text, TrNoop("TerminalPrompt", "Terminado")) ||
         IsStage(text, TrNoop("TerminalPrompt", "Cancelado")) ||
         IsStage(text, TrNoop("TerminalPrompt", "Erro!"));
}

}  // namespace

void TTerminalRestoreView::ClearLine() { line_.Clear(); }

void TTerminalRestoreView::SetStage(const std::string& text) {
  PassOnInterrupt();
  // A repeated stage is ignored after the interrupt check, so it does not redraw.
  if (text == stage_) return;
  stage_ = text;
  // Final stages and "Reconstruindo dados" become their own translated lines; any other stage
  // forces a redraw of the progress line, which shows it.
  if (IsFinalStage(text) || IsStage(text, TrNoop("TerminalPrompt", "Reconstruindo dados"))) {
    ClearLine();
    // The engine gives its final stages as they are (see TRestoreEngine); shown translated.
    PrintError(Tr("TRestoreEngine", text.c_str()));
  } else {
    Draw(true);
  }
}

void TTerminalRestoreView::SetCurrentFile(const std::string& name) {
  file_ = ShownText(name);
  Draw(false);
}

void TTerminalRestoreView::SetTotalProgress(int32_t percent) {
  percent_ = percent;
  // Not forced, unlike TTerminalBackupView, so a percentage change waits for the usual redraw
  // timing.
  Draw(false);
}

void TTerminalRestoreView::SetSectionCounter(int32_t i, int32_t n) {
  section_ = i;
  sections_ = n;
  if (line_.Tty()) {
    Draw(true);
    return;
  }
  std::string line = SectionCounterText(i, n);
  if (catalogue_ != nullptr) {
    // Section takes a zero-based index while i counts from 1; when it returns no section, the line
    // holds only the counter.
    if (const TBackupSection* s = catalogue_->Section(i - 1)) {
      // Counts only the entries picked in that section.
      const int64_t files = PickedInSection(*catalogue_, picks_, i - 1);
      line += ": " + ShownText(s->Path) + " (" +
              CountText(files, Tr("TTerminalRestoreView", "ficheiro"),
                        Tr("TTerminalRestoreView", "ficheiros")) +
              ")";
    }
  }
  PrintError(line);
}

bool TTerminalRestoreView::AskDiskette(int32_t k) {
  return line_.AskDiskette(
      Fill(Tr("TTerminalRestoreView", "Introduza a diskette nº %1, por favor..."), IntToText(k)));
}

bool TTerminalRestoreView::ConfirmCancel() { return line_.ConfirmCancel(); }

void TTerminalRestoreView::ShowError(const std::string& text) {
  ClearLine();
  PrintError(text);
}

TRestoreView::TNewerAnswer TTerminalRestoreView::AskReplaceNewer(
    int32_t count, const std::vector<std::string>& examples) {
  ClearLine();
  const bool one = count == 1;
  const std::string files = CountText(
      count, Tr("TTerminalRestoreView", "ficheiro no destino mais recente do que a cópia"),
      Tr("TTerminalRestoreView", "ficheiros no destino mais recentes do que as cópias"));
  // Cancel prints no heading, yet the examples and the remainder still follow.
  switch (newer_answer_) {
    case TNewerAnswer::Replace:
      PrintError(Fill(one ? Tr("TTerminalRestoreView", "%1: substituído (--overwrite-newer).")
                          : Tr("TTerminalRestoreView", "%1: substituídos (--overwrite-newer)."),
                      files));
      break;
    case TNewerAnswer::Keep:
      PrintError(
          Fill(one ? Tr("TTerminalRestoreView", "%1: mantido (--overwrite-newer substitui-o):")
                   : Tr("TTerminalRestoreView", "%1: mantidos (--overwrite-newer substitui-os):"),
               files));
      break;
    default:
      break;
  }
  for (const auto& name : examples) PrintError("  " + ShownText(name));
  // Names beyond the examples are summed: a count of 7 with 3 examples adds "  (e mais 4)".
  if (count > static_cast<int32_t>(examples.size())) {
    PrintError(Fill(Tr("TTerminalRestoreView", "  (e mais %1)"),
                    GroupedCount(count - static_cast<int32_t>(examples.size()))));
  }
  return newer_answer_;
}

void TTerminalRestoreView::ShowReport(const std::string& text) {
  ClearLine();
  PrintError(text);
}

void TTerminalRestoreView::ProcessEvents() {
  PassOnInterrupt();
  Draw(false);
}

void TTerminalRestoreView::PassOnInterrupt() {
  line_.PassOnInterrupt(
      cancel_, Tr("TTerminalRestoreView",
                  "A interromper: o ficheiro actual é terminado e a reposição cancelada..."));
}

void TTerminalRestoreView::Draw(bool force) {
  if (!line_.DueForRedraw(force)) return;
  char head[16];
  std::snprintf(head, sizeof head, "%3d%% | ", static_cast<int>(percent_));
  std::string line = head;
  // The section counter is left out until a section count is known.
  if (sections_ > 0) line += SectionCounterText(section_, sections_);
  if (!stage_.empty()) line += " | " + stage_;
  if (!file_.empty()) line += " | " + file_;
  const auto width = static_cast<size_t>(TTerminalLine::Columns() - 1);
  line = FirstCharacters(line, width);
  line_.Show(TerminalText(line));
}

void TTerminalRestoreView::ShowSummary(const std::string& text) {
  ClearLine();
  PrintError(text);
}

}  // namespace salvor::cli
