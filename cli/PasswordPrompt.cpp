#include "cli/PasswordPrompt.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/PasswordFile.h"

namespace salvor::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

volatile std::sig_atomic_t g_caught = 0;

void OnSignal(int signal) { g_caught = signal; }

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

// Catches the signals that end a prompt while it lives, then puts the previous handlers back.
class TSignalCatch {
 public:
  TSignalCatch() {
    g_caught = 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the wait ends
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
  }
  ~TSignalCatch() {
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
  TSignalCatch(const TSignalCatch&) = delete;
  TSignalCatch& operator=(const TSignalCatch&) = delete;

 private:
  struct sigaction previous_[kSignalCount];
};

// Turns the echo off while it lives (when input is a terminal).
class TEchoOff {
 public:
  explicit TEchoOff(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0) return;
    struct termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    quiet.c_lflag |= ICANON;
    restore_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~TEchoOff() {
    if (restore_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  TEchoOff(const TEchoOff&) = delete;
  TEchoOff& operator=(const TEchoOff&) = delete;

 private:
  int fd_;
  struct termios saved_ {};
  bool restore_ = false;
};

}  // namespace

TPromptAnswer AskHidden(int input, int output, const std::string& prompt) {
  TPromptAnswer answer;
  TSecretBytes line(kMaxPasswordFileLine + 1);
  size_t length = 0;
  int caught = 0;
  {
    TSignalCatch signals;
    {
      TEchoOff quiet(input);
      WriteAll(output, prompt.data(), prompt.size());
      for (;;) {
        if (g_caught != 0) {
          answer.End = TPromptEnd::Interrupted;
          break;
        }
        // Waiting in short steps sees a signal that arrived just before the wait began.
        pollfd ready{input, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) continue;
        uint8_t c = 0;
        const ssize_t n = ::read(input, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the end of input
        if (c == '\n') {
          answer.End = TPromptEnd::Answered;
          break;
        }
        if (length < line.Size()) line.Data()[length++] = c;
        c = 0;
      }
      WriteAll(output, "\n", 1);  // the line end the silent terminal did not show
    }
    caught = g_caught;
  }
  // The terminal and the handlers are back: the signal now does what it did before.
  if (caught != 0) ::raise(caught);
  if (answer.End != TPromptEnd::Answered) return answer;
  if (length > 0 && line.Data()[length - 1] == '\r') --length;
  if (length > kMaxPasswordFileLine) length = kMaxPasswordFileLine;
  answer.Password = TSecretBytes(length);
  if (length > 0) std::memcpy(answer.Password.Data(), line.Data(), length);
  return answer;
}

}  // namespace salvor::cli
