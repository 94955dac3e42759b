// salvor-cli's password source: the order of its answers (option, variable, keyring, terminal),
// how many tries it allows, and the question on a terminal (a pseudo-terminal here): no echo,
// the terminal put back on every path, a new password asked twice.
#include "cli/CliPasswordSource.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <thread>

#include "platform/Errors.h"
#include "platform/Keyring.h"
#include "tests/support/ScheduleTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor::cli {
namespace {

using test::TEnvScope;
using test::TTempDir;

// The definition id every Request carries; the fake keyring's entries are keyed by it.
constexpr const char* kId = "0123456789abcdef0123456789abcdef";

// "(nada)" stands for no answer, so the table cases can compare every outcome, including none, as
// a string.
std::string Text(const std::optional<TSecretBytes>& bytes) {
  if (!bytes) return "(nada)";
  return std::string(reinterpret_cast<const char*>(bytes->Data()), bytes->Size());
}

// Installed by TKeyringSeamScope in the fixture, so the source's keyring calls land in this map;
// available false makes the availability check fail even when an entry is kept.
class TFakeKeyring : public TKeyringSeam {
 public:
  bool available = true;
  std::map<std::string, std::string> kept;
  bool Available() override { return available; }
  std::optional<TSecretBytes> Password(const std::string& id) override {
    const auto found = kept.find(id);
    if (found == kept.end()) return std::nullopt;
    return SecretFromText(found->second);
  }
  // The second argument is ignored; only the id and the password are kept.
  bool Store(const std::string& id, const std::string&, const TSecretBytes& password) override {
    kept[id] = std::string(reinterpret_cast<const char*>(password.Data()), password.Size());
    return true;
  }
  void Forget(const std::string& id) override { kept.erase(id); }
};

// A pseudo-terminal: the source asks on its slave side; the test reads the questions and types
// the answers on the master side.
class TPseudoTerminal {
 public:
  // posix_openpt, grantpt and unlockpt must come before the slave side can be opened; O_NOCTTY
  // keeps either side from becoming the test process's controlling terminal. EXPECT is used
  // because a constructor cannot return from a test.
  TPseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
  }
  ~TPseudoTerminal() {
    ::close(slave_);
    ::close(master_);
  }
  int Slave() const { return slave_; }
  // What the source wrote, up to and with text (or all that came before 10 s of silence, a
  // guard against a hang only).
  std::string ReadUntil(const std::string& text) {
    // The search starts at consumed_, so text already returned by an earlier call is not matched
    // again: after one "Palavra-passe: " has been read, the next ReadUntil("Palavra-passe: ")
    // waits for a second question.
    while (shown_.find(text, consumed_) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) break;
      char bytes[256];
      const ssize_t n = ::read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      shown_.append(bytes, static_cast<size_t>(n));
    }
    const size_t at = shown_.find(text, consumed_);
    // When the text never came (timeout or closed side), everything unread is returned, so the
    // failing EXPECT shows what was actually written.
    const size_t end = at == std::string::npos ? shown_.size() : at + text.size();
    std::string part = shown_.substr(consumed_, end - consumed_);
    consumed_ = end;
    return part;
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads the slave's local flags: the source must turn ECHO off while asking and turn it back on
  // afterwards.
  bool EchoOn() const {
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return (settings.c_lflag & ECHO) != 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string shown_;
  size_t consumed_ = 0;
};

// Runs source.Password(request) on a thread of its own, as the engine would ask while the test
// answers on the terminal.
class TAsking {
 public:
  // The request is copied into the thread because callers pass temporaries such as Request();
  // exceptions are caught and kept as text, since one leaving a thread would end the whole test
  // run.
  TAsking(TCliPasswordSource& source, const TPasswordRequest& request)
      : thread_([this, &source, request] {
          try {
            answer_ = source.Password(request);
          } catch (const std::exception& e) {
            error_ = e.what();
          }
        }) {}
  // Joins when Result was never called, for example when an ASSERT leaves early, because
  // destroying a joinable std::thread terminates the program.
  ~TAsking() {
    if (thread_.joinable()) thread_.join();
  }
  // The answer, or "erro: " and the error's text.
  std::string Result() {
    thread_.join();
    return error_.empty() ? Text(answer_) : "erro: " + error_;
  }

 private:
  std::optional<TSecretBytes> answer_;
  std::string error_;
  // Declared last, so answer_ and error_ exist before the thread starts writing to them.
  std::thread thread_;
};

class CliPasswordSourceTest : public ::testing::Test {
 protected:
  // The password gets a line end and the given mode; the default 0600 avoids the permission
  // warning, while 0644 is used to bring it out.
  std::string PasswordFile(const std::string& name, const std::string& password,
                           mode_t mode = 0600) {
    const std::string path = dir_ / name;
    test::WriteFile(path, password + "\n");
    ::chmod(path.c_str(), mode);
    return path;
  }
  TPasswordRequest Request(bool new_password = false, bool retry = false) const {
    TPasswordRequest request;
    request.definition_id = kId;
    request.shown_name = "COPIA";
    request.new_password = new_password;
    request.retry = retry;
    return request;
  }

  TTempDir dir_;
  // Removes SALVOR_PASSWORD_FILE for every test, so a value in the environment that runs the tests
  // cannot answer.
  TEnvScope no_variable_{kPasswordFileVariable, nullptr};
  TFakeKeyring keyring_;
  // Constructed after keyring_, so the fake exists for as long as the seam points at it.
  TKeyringSeamScope keyring_scope_{&keyring_};
};

// The first five flags say which sources exist, the next three are the source's options, and the
// last two are the expected origin and answer.
struct TOrderCase {
  const char* name;
  bool option, variable, kept, available, terminal;
  bool use_variable, use_keyring, ask;
  TPasswordOrigin origin;
  std::string answer;
};

TEST_F(CliPasswordSourceTest, TheFirstWayThatAnswersGivesThePassword) {
  const TOrderCase cases[] = {
      {"the option before everything", true, true, true, true, true, true, true, true, TPasswordOrigin::Option,
       "da-opcao"},
      {"the variable before the keyring", false, true, true, true, true, true, true, true,
       TPasswordOrigin::Variable, "da-variavel"},
      {"the keyring before the terminal", false, false, true, true, true, true, true, true,
       TPasswordOrigin::Keyring, "do-porta-chaves"},
      {"the keyring without a terminal", false, false, true, true, false, true, true, true,
       TPasswordOrigin::Keyring, "do-porta-chaves"},
      {"the terminal when the keyring has none", false, false, false, true, true, true, true, true,
       TPasswordOrigin::Terminal, "escrita"},
      {"the terminal when no keyring answers", false, false, true, false, true, true, true, true,
       TPasswordOrigin::Terminal, "escrita"},
      {"nothing without a terminal", false, false, false, true, false, true, true, true, TPasswordOrigin::None,
       "(nada)"},
      {"no keyring and no terminal", false, false, true, false, false, true, true, true, TPasswordOrigin::None,
       "(nada)"},
      {"the variable not used when not wanted", false, true, true, true, false,
       false, true, true, TPasswordOrigin::Keyring, "do-porta-chaves"},
      {"the keyring not used when not wanted", false, false, true, true, false,
       true, false, true, TPasswordOrigin::None, "(nada)"},
      {"no question for a scheduled run", false, false, false, true, true, true, true, false,
       TPasswordOrigin::None, "(nada)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCliPasswordOptions options;
    options.UseVariable = c.use_variable;
    options.UseKeyring = c.use_keyring;
    options.Ask = c.ask;
    if (c.option) options.PasswordFile = PasswordFile("opcao", "da-opcao");
    // The variable's file is always written, but the variable names it only when the case says so.
    const std::string variable_file = PasswordFile("variavel", "da-variavel");
    TEnvScope variable(kPasswordFileVariable, c.variable ? variable_file.c_str() : nullptr);
    keyring_.kept.clear();
    if (c.kept) keyring_.kept[kId] = "do-porta-chaves";
    keyring_.available = c.available;
    TPseudoTerminal terminal;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    TCliPasswordSource source(options);
    // Without a terminal the input is a pipe's read end, so isatty fails and CanAsk is false; the
    // question would still go to the slave.
    source.SetTerminal(c.terminal ? terminal.Slave() : pipe_ends[0], terminal.Slave());
    TAsking asking(source, Request());
    // Only cases answered on the terminal read the question and type; the others are answered
    // without it and Result just joins.
    if (c.origin == TPasswordOrigin::Terminal) {
      EXPECT_EQ(terminal.ReadUntil("Palavra-passe: "), "Palavra-passe: ");
      terminal.Type("escrita\n");
    }
    EXPECT_EQ(asking.Result(), c.answer);
    EXPECT_EQ(source.LastOrigin(), c.origin);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
  }
}

// A retry skips the keyring even though it holds an entry, and puts the "wrong password" line
// before the question; "\r\n" appears because the terminal's default output processing turns "\n"
// into "\r\n".
TEST_F(CliPasswordSourceTest, AKeyringAnswerThatFailedIsNotGivenAgain) {
  keyring_.kept[kId] = "do-porta-chaves";
  TPseudoTerminal terminal;
  TCliPasswordSource source(TCliPasswordOptions{});
  source.SetTerminal(terminal.Slave(), terminal.Slave());
  TAsking asking(source, Request(false, true));
  EXPECT_EQ(terminal.ReadUntil("Palavra-passe: "), "Palavra-passe errada.\r\nPalavra-passe: ");
  terminal.Type("z9-outra\n");
  EXPECT_EQ(asking.Result(), "z9-outra");
  EXPECT_EQ(source.LastOrigin(), TPasswordOrigin::Terminal);
}

TEST_F(CliPasswordSourceTest, ATypedPasswordThatOpenedASetAnswersForItsDefinitionAgain) {
  TPseudoTerminal terminal;
  TCliPasswordSource source(TCliPasswordOptions{});
  source.SetTerminal(terminal.Slave(), terminal.Slave());
  {
    TAsking asking(source, Request());
    terminal.ReadUntil("Palavra-passe: ");
    terminal.Type("escrita\n");
    EXPECT_EQ(asking.Result(), "escrita");
  }
  // Password is then called on the test thread: a question here would wait for keys that nobody
  // types.
  source.Accepted(Request(), SecretFromText("escrita"));
  // No question: the terminal is not read again.
  EXPECT_EQ(Text(source.Password(Request())), "escrita");
  // Another definition, a retry and a new key are asked for.
  TPasswordRequest other = Request();
  other.definition_id = "fedcba9876543210fedcba9876543210";
  // Each of these skips the kept answer: another id, a retry, and a new password, which also needs
  // the repeated question.
  for (const TPasswordRequest& request : {other, Request(false, true), Request(true)}) {
    TAsking asking(source, request);
    terminal.ReadUntil("Palavra-passe: ");
    terminal.Type("outra-vez\n");
    if (request.new_password) {
      terminal.ReadUntil("Repita a palavra-passe: ");
      terminal.Type("outra-vez\n");
    }
    EXPECT_EQ(asking.Result(), "outra-vez");
  }
}

// Only Attempts is checked: the keyring does not lower the count when a terminal remains behind
// it, while a file, no terminal or a scheduled run gives 1.
TEST_F(CliPasswordSourceTest, OnlyATerminalIsAskedMoreThanOnce) {
  const struct {
    const char* name;
    bool option, variable, kept, terminal, ask;
    int attempts;
  } cases[] = {
      {"a terminal", false, false, false, true, true, 3},
      {"the keyring, then the terminal", false, false, true, true, true, 3},
      {"a password file on a terminal", true, false, false, true, true, 1},
      {"the variable on a terminal", false, true, false, true, true, 1},
      {"no terminal", false, false, false, false, true, 1},
      {"the keyring without a terminal", false, false, true, false, true, 1},
      {"a scheduled run", false, false, true, true, false, 1},
  };
  const std::string file = PasswordFile("senha", "segredo");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEnvScope variable(kPasswordFileVariable, c.variable ? file.c_str() : nullptr);
    keyring_.kept.clear();
    if (c.kept) keyring_.kept[kId] = "do-porta-chaves";
    TPseudoTerminal terminal;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    TCliPasswordOptions options;
    options.PasswordFile = c.option ? file : "";
    options.Ask = c.ask;
    TCliPasswordSource source(options);
    source.SetTerminal(c.terminal ? terminal.Slave() : pipe_ends[0], terminal.Slave());
    EXPECT_EQ(source.Attempts(), c.attempts);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
  }
}

// The keyring holds an entry, so the error proves a failing file stops the search instead of
// falling through to the keyring; the variable case relies on UseVariable being true by default.
TEST_F(CliPasswordSourceTest, APasswordFileThatCannotBeReadEndsTheQuestionNamingIt) {
  const std::string missing = dir_ / "não-existe";
  const struct {
    const char* name;
    bool option;
  } cases[] = {{"the option", true}, {"the variable", false}};
  keyring_.kept[kId] = "do-porta-chaves";  // never reached
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEnvScope variable(kPasswordFileVariable, c.option ? nullptr : missing.c_str());
    TCliPasswordOptions options;
    options.PasswordFile = c.option ? missing : "";
    TCliPasswordSource source(options);
    try {
      source.Password(Request());
      ADD_FAILURE() << "not refused";
    } catch (const TSalvorError& e) {
      EXPECT_EQ(std::string(e.what()), "O ficheiro da palavra-passe não existe: " + missing);
    }
  }
}

// Mode 0644 brings out the warning; both reads are captured together and exactly one warning line
// is expected.
TEST_F(CliPasswordSourceTest, AFileOthersMayReadIsUsedWithOneWarning) {
  const std::string file = PasswordFile("senha", "segredo", 0644);
  TCliPasswordOptions options;
  options.PasswordFile = file;
  TCliPasswordSource source(options);
  testing::internal::CaptureStderr();
  const std::string first = Text(source.Password(Request()));
  const std::string second = Text(source.Password(Request()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(first, "segredo");
  EXPECT_EQ(second, "segredo");
  EXPECT_EQ(err, "salvor-cli: aviso: o ficheiro da palavra-passe " + file +
                     " pode ser lido por outros utilizadores (chmod 600 " + file + ")\n");
}

struct TPromptCase {
  const char* name;
  bool new_password;
  bool changing;
  // Each pair is a question to wait for and the keys then typed.
  std::vector<std::pair<std::string, std::string>> dialogue;  // prompt, keys typed
  std::string result;
};

TEST_F(CliPasswordSourceTest, TheTerminalAsksWithoutEchoAndIsPutBack) {
  const TPromptCase cases[] = {
      {"a password", false, false, {{"Palavra-passe: ", "escrita\n"}}, "escrita"},
      {"a CR before the line end", false, false, {{"Palavra-passe: ", "escrita\r\n"}},
       "escrita"},
      {"Enter alone", false, false, {{"Palavra-passe: ", "\n"}}, "(nada)"},
      {"the end of input", false, false, {{"Palavra-passe: ", "\x04"}}, "(nada)"},
      {"a new password twice",
       true,
       false,
       {{"Palavra-passe: ", "z9-nova\n"}, {"Repita a palavra-passe: ", "z9-nova\n"}},
       "z9-nova"},
      {"a changed password twice",
       true,
       true,
       {{"Nova palavra-passe: ", "z9-nova\n"}, {"Repita a nova palavra-passe: ", "z9-nova\n"}},
       "z9-nova"},
      {"two different answers",
       true,
       false,
       {{"Palavra-passe: ", "z9-nova\n"}, {"Repita a palavra-passe: ", "z9-outra\n"}},
       "erro: As duas palavras-passe não são iguais."},
      {"a new empty password",
       true,
       false,
       {{"Palavra-passe: ", "\n"}},
       "erro: A palavra-passe não pode ficar vazia."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPseudoTerminal terminal;
    // Echo is on before asking, so finding it on at the end shows it was put back and not merely
    // left untouched.
    ASSERT_TRUE(terminal.EchoOn());
    TCliPasswordOptions options;
    options.Changing = c.changing;
    TCliPasswordSource source(options);
    source.SetTerminal(terminal.Slave(), terminal.Slave());
    TAsking asking(source, Request(c.new_password));
    std::string shown;
    for (const auto& [prompt, keys] : c.dialogue) {
      const std::string part = terminal.ReadUntil(prompt);
      // std::min keeps substr in range when a timeout returned less text than the question.
      EXPECT_EQ(part.substr(part.size() - std::min(part.size(), prompt.size())), prompt);
      shown += part;
      terminal.Type(keys);
    }
    EXPECT_EQ(asking.Result(), c.result);
    // Collects what follows the answer up to a line end, so keys echoed after the answer would
    // also be caught.
    shown += terminal.ReadUntil("\n");
    for (const auto& [prompt, keys] : c.dialogue) {
      // Single-key answers ("\n", "\x04") are skipped: without the line end nothing is left, and
      // an empty string is always found.
      if (keys.size() > 1) {
        EXPECT_EQ(shown.find(keys.substr(0, keys.size() - 1)), std::string::npos) << shown;
      }
    }
    EXPECT_TRUE(terminal.EchoOn());
  }
}

// volatile sig_atomic_t is the type a signal handler may write to.
volatile std::sig_atomic_t g_interrupts = 0;
void CountInterrupt(int) { g_interrupts = g_interrupts + 1; }

// A counting handler is installed, part of an answer is typed, and SIGINT is sent to the process:
// the question must give no answer, echo must be back on, and the handler the program had must run
// exactly once. The previous handler is restored at the end.
TEST_F(CliPasswordSourceTest, CtrlCPutsTheTerminalBackAndIsPassedOn) {
  struct sigaction counting {}, previous{};
  counting.sa_handler = CountInterrupt;
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &counting, &previous), 0);
  g_interrupts = 0;
  TPseudoTerminal terminal;
  TCliPasswordSource source(TCliPasswordOptions{});
  source.SetTerminal(terminal.Slave(), terminal.Slave());
  {
    TAsking asking(source, Request());
    terminal.ReadUntil("Palavra-passe: ");
    terminal.Type("meio escrit");
    ::kill(::getpid(), SIGINT);
    EXPECT_EQ(asking.Result(), "(nada)");
  }
  EXPECT_TRUE(terminal.EchoOn());
  EXPECT_EQ(g_interrupts, 1);  // the handler the program had gets the interrupt
  ::sigaction(SIGINT, &previous, nullptr);
}

}  // namespace
}  // namespace salvor::cli
