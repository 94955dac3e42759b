#include "cli/TTerminalRestoreView.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/TTerminalBackupView.h"
#include "cli/Terminal.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

void WriteRaw(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

void WriteErr(const std::string& text) { WriteRaw(ToUtf8(text)); }

int TerminalColumns() {
  struct winsize size;
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool IsFinalStage(const std::string& text) {
  return text == "Terminado" || text == "Cancelado" || text == "Erro!";
}

}  // namespace

void TTerminalRestoreView::ClearLine() {
  if (tty_ && line_shown_) WriteErr("\r\x1b[K");
  line_shown_ = false;
}

void TTerminalRestoreView::SetStage(const std::string& text) {
  PassOnInterrupt();
  if (text == stage_) return;
  stage_ = text;
  if (IsFinalStage(text) || text == "Reconstruindo dados") {
    ClearLine();
    PrintError(text);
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
  Draw(false);
}

void TTerminalRestoreView::SetSectionCounter(int32_t i, int32_t n) {
  section_ = i;
  sections_ = n;
  if (tty_) {
    Draw(true);
    return;
  }
  std::string line = T("Secção ") + IntToText(i) + " de " + IntToText(n);
  if (catalogue_ != nullptr) {
    if (const TBackupSection* s = catalogue_->Section(i - 1)) {
      line += ": " + ShownText(s->Path) + " (" + IntToText(s->FileCount) +
              (s->FileCount == 1 ? " ficheiro)" : " ficheiros)");
    }
  }
  PrintError(line);
}

bool TTerminalRestoreView::ReadAnswer(const std::string& question, std::string& answer) {
  ClearLine();
  WriteErr(question);
  if (!TInterruptGuard::ReadLine(answer)) {
    WriteErr("\n");
    return false;  // end of input, or an interrupt
  }
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  return true;
}

bool TTerminalRestoreView::AskDiskette(int32_t k) {
  std::string answer;
  const std::string text = T("Introduza a diskette nº ") + IntToText(k) + ", por favor...";
  if (!ReadAnswer(text + " [Enter = OK, c = Cancelar] ", answer)) return false;
  return !(answer == "c" || answer == "C");
}

bool TTerminalRestoreView::ConfirmCancel() {
  std::string answer;
  if (!ReadAnswer("Quer mesmo cancelar ? [s/n] ", answer)) return true;
  return answer == "s" || answer == "S" || answer == "sim" || answer == "Sim";
}

void TTerminalRestoreView::ShowError(const std::string& text) {
  ClearLine();
  PrintError(text);
}

TRestoreView::TNewerAnswer TTerminalRestoreView::AskReplaceNewer(
    int32_t count, const std::vector<std::string>& examples) {
  ClearLine();
  const std::string files = IntToText(count) + (count == 1 ? " ficheiro" : " ficheiros");
  switch (newer_answer_) {
    case TNewerAnswer::Replace:
      PrintError(files + T(" no destino mais recentes do que as cópias: substituídos "
                           "(--overwrite-newer)."));
      break;
    case TNewerAnswer::Keep:
      PrintError(files + T(" no destino mais recentes do que as cópias: mantidos "
                           "(--overwrite-newer substitui-os):"));
      break;
    default:
      break;
  }
  for (const auto& name : examples) PrintError("  " + ShownText(name));
  if (count > static_cast<int32_t>(examples.size())) {
    PrintError("  (e mais " + IntToText(count - static_cast<int32_t>(examples.size())) + ")");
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
  if (!TInterruptGuard::Interrupted() || cancel_passed_on_ || !cancel_) return;
  cancel_passed_on_ = true;
  cancel_();
  ClearLine();
  PrintError(T("A interromper: o ficheiro actual é terminado e a reposição cancelada..."));
}

void TTerminalRestoreView::Draw(bool force) {
  if (!tty_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && line_shown_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;
  char head[16];
  std::snprintf(head, sizeof head, "%3d%% | ", static_cast<int>(percent_));
  std::string line = head;
  if (sections_ > 0) line += T("Secção ") + IntToText(section_) + " de " + IntToText(sections_);
  if (!stage_.empty()) line += " | " + stage_;
  if (!file_.empty()) line += " | " + file_;
  const auto width = static_cast<size_t>(TerminalColumns() - 1);
  line = FirstCharacters(line, width);
  WriteRaw("\r" + TerminalText(line) + "\x1b[K");
  line_shown_ = true;
}

void TTerminalRestoreView::ShowSummary(const std::string& text) {
  ClearLine();
  PrintError(text);
}

}  // namespace salvor::cli
