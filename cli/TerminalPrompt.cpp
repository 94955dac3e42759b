/*
 * Holds what the terminal views share for interrupts and questions. TInterruptGuard installs
 * SIGINT/SIGTERM handlers that only raise a flag. ReadLine polls standard input in 100 ms steps,
 * so it sees that flag even while waiting. TTerminalLine keeps one progress line on standard
 * error, redrawn with a carriage return and erase-to-end, and clears it before a question is
 * asked. Accepted answers come from translated comma-separated lists. PassOnInterrupt turns the
 * raised flag into a single call of the cancel callback until ResetInterrupt.
 */
#include "cli/TerminalPrompt.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/Terminal.h"
#include "platform/Cp1252.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

// This flag is written only by the handler and read by Interrupted and ReadLine. A volatile
// sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t g_interrupted = 0;
// The constructor saves the handlers that were active, and the destructor puts them back.
struct sigaction g_previous_int;
struct sigaction g_previous_term;

void OnInterrupt(int) { g_interrupted = 1; }

// True when answer is one of the comma-separated answers.
bool IsOneOf(const std::string& answer, const std::string& answers) {
  size_t start = 0;
  for (;;) {
    // For the answer "sim" against "s,S,sim", the segments "s" and "S" fail. The last segment runs
    // to npos, so it is compared as "sim" and matches.
    const size_t comma = answers.find(',', start);
    if (answers.compare(start, comma == std::string::npos ? std::string::npos : comma - start,
                        answer) == 0) {
      return true;
    }
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

void WriteRaw(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  // Flushed at once, because the progress line and the questions end without a line end.
  std::fflush(stderr);
}

}  // namespace

std::string SectionCounterText(int32_t i, int32_t n) {
  return Fill(Tr("TerminalPrompt", "Secção %1 de %2"), IntToText(i), IntToText(n));
}

bool IsStage(const std::string& text, const char* stage) {
  if (text == stage) return true;
  // The contexts the engines name their stages in first, then this file's translation of the
  // same stage.
  for (const char* context :
       {"RunStages", "TBackupEngine", "TRestoreEngine", "TArchiveVerifier", "TerminalPrompt"}) {
    const std::string translated = Tr(context, stage);
    // A context whose translation equals stage adds nothing beyond the first comparison, so it is
    // skipped.
    if (translated != stage && text == translated) return true;
  }
  return false;
}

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
    // A timeout returns 0 and a signal returns -1 with EINTR. Both loop back to test the flag
    // again.
    const int ready = ::poll(&input, 1, 100);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    char c = 0;
    // One byte is read at a time, so nothing after the line end is taken from standard input.
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is the end of input.
    if (n <= 0) return false;
    if (c == '\n') return true;
    // The line is capped at 4096 bytes; further bytes are dropped until the line end.
    if (line.size() < 4096) line += c;
  }
}

int TTerminalLine::Columns() {
  struct winsize size;
  // The size is asked of standard error, because the progress line is drawn there.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void TTerminalLine::Clear() {
  // A carriage return followed by erase-to-end-of-line leaves the cursor at the start of an empty
  // line.
  if (tty_ && line_shown_) WriteRaw("\r\x1b[K");
  line_shown_ = false;
}

bool TTerminalLine::DueForRedraw(bool force) {
  if (!tty_) return false;
  const auto now = std::chrono::steady_clock::now();
  // Redraws are throttled to one per 100 ms unless forced or nothing is shown yet.
  if (!force && line_shown_ && now - last_draw_ < std::chrono::milliseconds(100)) return false;
  last_draw_ = now;
  return true;
}

void TTerminalLine::Show(const std::string& utf8) {
  WriteRaw("\r" + utf8 + "\x1b[K");
  line_shown_ = true;
}

// The progress line is cleared so the question starts on a clean line. Trailing CRs and spaces are
// trimmed, so "s \r" compares as "s".
bool TTerminalLine::ReadAnswer(const std::string& question, std::string& answer) {
  Clear();
  WriteRaw(ToUtf8(question));
  if (!TInterruptGuard::ReadLine(answer)) {
    // The line end keeps whatever is printed next off the question's line.
    WriteRaw("\n");
    return false;  // end of input, or an interrupt
  }
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  return true;
}

bool TTerminalLine::AskDiskette(const std::string& text) {
  std::string answer;
  // Enter gives an empty answer, which is not in "c,C", so it counts as OK.
  if (!ReadAnswer(text + Tr("TerminalPrompt", " [Enter = OK, c = Cancelar] "), answer)) {
    return false;
  }
  //: The answers that cancel, separated by commas (the letter of "Cancelar" in the prompt).
  return !IsOneOf(answer, Tr("TerminalPrompt", "c,C"));
}

bool TTerminalLine::ConfirmCancel() {
  std::string answer;
  // If no answer can be read, that counts as yes and the run is cancelled.
  if (!ReadAnswer(Tr("TerminalPrompt", "Quer mesmo cancelar ? [s/n] "), answer)) return true;
  //: The answers that mean yes, separated by commas (those the prompt's "[s/n]" offers).
  return IsOneOf(answer, Tr("TerminalPrompt", "s,S,sim,Sim"));
}

void TTerminalLine::PassOnInterrupt(const std::function<void()>& cancel,
                                    const std::string& message) {
  // cancel_passed_on_ keeps cancel to one call per interrupt until ResetInterrupt.
  if (!TInterruptGuard::Interrupted() || cancel_passed_on_ || !cancel) return;
  cancel_passed_on_ = true;
  cancel();
  Clear();
  PrintError(message);
}

}  // namespace salvor::cli
