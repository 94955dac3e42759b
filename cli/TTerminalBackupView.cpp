#include "cli/TTerminalBackupView.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "backup/ArchiveFormat.h"
#include "backup/TBackupEngine.h"
#include "cli/Terminal.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_previous_int;
struct sigaction g_previous_term;

void OnInterrupt(int) { g_interrupted = 1; }

void WriteErr(const std::string& text) {
  const std::string out = ToUtf8(text);
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

int TerminalColumns() {
  struct winsize size;
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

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

TInterruptGuard::TInterruptGuard() {
  g_interrupted = 0;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a question waiting for input is interrupted
  ::sigaction(SIGINT, &action, &g_previous_int);
  ::sigaction(SIGTERM, &action, &g_previous_term);
}

TInterruptGuard::~TInterruptGuard() {
  ::sigaction(SIGINT, &g_previous_int, nullptr);
  ::sigaction(SIGTERM, &g_previous_term, nullptr);
}

bool TInterruptGuard::Interrupted() { return g_interrupted != 0; }

bool TInterruptGuard::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    if (g_interrupted) return false;
    // Waiting in short steps sees an interrupt that arrived before the wait began.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, 100);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    if (line.size() < 4096) line += c;
  }
}

TTerminalBackupView::TTerminalBackupView(bool tty, bool format_wanted, bool allow_missing)
    : tty_(tty), format_wanted_(format_wanted), allow_missing_(allow_missing) {}

bool TTerminalBackupView::ConfirmMissingSections(const std::vector<std::string>& paths) {
  if (allow_missing_) return true;  // each was warned about when the definition was shown
  refused_missing_ = true;
  ClearLine();
  std::string text = T("salvor-cli: a cópia não foi feita: ");
  text += paths.size() == 1 ? T("a pasta desta secção não existe ou não pode ser lida:")
                            : T("as pastas destas secções não existem ou não podem ser lidas:");
  for (const std::string& path : paths) text += "\n  " + (path.empty() ? T("(caminho vazio)") : path);
  text += T("\nCom --allow-missing a cópia é feita sem elas.");
  PrintError(text);
  return false;
}

void TTerminalBackupView::ClearLine() {
  if (tty_ && line_shown_) WriteErr("\r\x1b[K");
  line_shown_ = false;
}

void TTerminalBackupView::SetRunning(bool on) {
  if (on) {
    start_ = std::chrono::steady_clock::now();
    percent_ = 0;
    cancel_passed_on_ = false;
  } else {
    ClearLine();
  }
}

void TTerminalBackupView::SetStage(const std::string& text) {
  stage_ = text;
  PassOnInterrupt();
  if (refused_missing_) return;  // the refusal was said; no "Cancelado" after it
  if (text == "Terminado" || text == "Cancelado" || text == T("Geração de Volumes...")) {
    ClearLine();
    PrintError(text);
  }
}

void TTerminalBackupView::SetCurrentFile(const std::string& name) {
  file_ = name;
  Draw(false);
}

void TTerminalBackupView::SetTotalProgress(int32_t percent) {
  const bool changed = percent != percent_;
  percent_ = percent;
  Draw(changed);
}

void TTerminalBackupView::SetSectionCounter(int32_t i, int32_t n) {
  section_ = i;
  sections_ = n;
  if (tty_) {
    Draw(true);
    return;
  }
  std::string line = T("Secção ") + IntToText(i) + " de " + IntToText(n);
  if (i >= 1 && static_cast<size_t>(i) <= section_rows_.size()) line += ": " + section_rows_[i - 1];
  PrintError(line);
}

void TTerminalBackupView::ShowDefinition(const TMyBackup& definition) {
  total_size_ = definition.TotalSize;
  section_rows_.clear();
  for (const auto& section : definition.Sections) {
    section_rows_.push_back(section->Path + " (" + IntToText(section->FileCount) +
                            (section->FileCount == 1 ? " ficheiro)" : " ficheiros)"));
    if (section->Kind != 0) continue;
    const std::string& path = section->Path;
    const bool seen = std::find(warned_.begin(), warned_.end(), path) != warned_.end();
    if (seen) continue;
    std::string problem;
    if (!DirectoryExists(path)) {
      problem = T("aviso: a pasta da secção não existe: ");
    } else if (!DirectoryReadable(path)) {
      problem = T("aviso: a pasta da secção não pode ser lida: ");
    } else {
      continue;
    }
    warned_.push_back(path);
    ClearLine();
    PrintError("salvor-cli: " + problem + (path.empty() ? T("(caminho vazio)") : path));
  }
}

bool TTerminalBackupView::ReadAnswer(const std::string& question, std::string& answer) {
  ClearLine();
  WriteErr(question);
  if (!TInterruptGuard::ReadLine(answer)) {
    WriteErr("\n");
    return false;  // end of input, or an interrupt
  }
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  return true;
}

bool TTerminalBackupView::AskDiskette(const std::string& text) {
  std::string answer;
  if (!ReadAnswer(text + " [Enter = OK, c = Cancelar] ", answer)) return false;
  return !(answer == "c" || answer == "C");
}

bool TTerminalBackupView::ConfirmCancel() {
  std::string answer;
  if (!ReadAnswer("Quer mesmo cancelar ? [s/n] ", answer)) return true;
  return answer == "s" || answer == "S" || answer == "sim" || answer == "Sim";
}

void TTerminalBackupView::ShowError(const std::string& text) {
  ClearLine();
  PrintError(text);
}

void TTerminalBackupView::ShowArchiveVersion(int32_t version, const std::string& reason) {
  if (version != kArchiveVersion103) return;
  ClearLine();
  PrintError("formato 103: " + reason);
}

void TTerminalBackupView::ProcessEvents() {
  PassOnInterrupt();
  Draw(false);
}

void TTerminalBackupView::AddWarning(const std::string& text) {
  ClearLine();
  PrintError(T("salvor-cli: aviso: ") + text);
}

void TTerminalBackupView::PassOnInterrupt() {
  if (!g_interrupted || cancel_passed_on_ || engine_ == nullptr) return;
  cancel_passed_on_ = true;
  engine_->RequestCancel();
  ClearLine();
  PrintError(T("A interromper: o ficheiro actual é terminado e a cópia cancelada..."));
}

void TTerminalBackupView::Draw(bool force) {
  if (!tty_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && line_shown_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;

  const double elapsed = std::chrono::duration<double>(now - start_).count();
  char head[64];
  std::snprintf(head, sizeof head, "%3d%% | ", static_cast<int>(percent_));
  std::string line = head;
  line += T("Secção ") + IntToText(section_) + " de " + IntToText(sections_);
  if (elapsed > 0.2 && percent_ > 0) {
    const double bytes = static_cast<double>(total_size_) * percent_ / 100.0;
    char speed[32];
    std::snprintf(speed, sizeof speed, " | %.1f MB/s", bytes / elapsed / 1e6);
    line += speed;
  }
  if (percent_ >= 5 && percent_ < 100) {
    line += " | faltam " + Duration(elapsed * (100 - percent_) / percent_);
  }
  if (!file_.empty()) line += " | " + file_;
  const auto width = static_cast<size_t>(TerminalColumns() - 1);
  line = FirstCharacters(line, width);
  WriteErr("\r" + line + "\x1b[K");
  line_shown_ = true;
}

void TTerminalBackupView::ShowSummary(const std::string& text) {
  ClearLine();
  PrintError(text);
}

}  // namespace salvor::cli
