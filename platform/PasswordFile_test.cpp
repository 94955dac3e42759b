// Reading a password file: the first line without its line end, what is refused (naming the
// file), and whether other users may read it.
#include "platform/PasswordFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::TTempDir;

std::string Text(const TSecretBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
}

class PasswordFileTest : public ::testing::Test {
 protected:
  // The fault plan is shared state, so it is reset after each test to keep a planned open failure
  // from reaching the next one.
  void TearDown() override { FaultPlan() = {}; }
  // Every call writes the same file, "senha", and overwrites it; chmod after the write sets the
  // exact mode whatever the umask.
  std::string Write(const std::string& bytes, mode_t mode = 0600) {
    const std::string name = dir_ / "senha";
    test::WriteFile(name, bytes);
    ::chmod(name.c_str(), mode);
    return name;
  }
  TTempDir dir_;
};

struct TLineCase {
  const char* name;
  std::string contents;
  std::string password;
};

// The longest line with "\r\n" is 4098 bytes, exactly the reader's buffer, so the newline is found
// in its last byte.
TEST_F(PasswordFileTest, ThePasswordIsTheFirstLineWithoutItsLineEnd) {
  const TLineCase cases[] = {
      {"a line end", "segredo\n", "segredo"},
      {"CR LF", "segredo\r\n", "segredo"},
      {"no line end", "segredo", "segredo"},
      {"only the first line", "primeira\nsegunda\n", "primeira"},
      {"blanks kept", "  com espaços \t\n", "  com espaços \t"},
      {"a CR inside kept", "a\rb\n", "a\rb"},
      {"UTF-8", "pão-de-ló\n", "pão-de-ló"},
      {"the longest line", std::string(kMaxPasswordFileLine, 'x') + "\r\n",
       std::string(kMaxPasswordFileLine, 'x')},
      {"the longest line without an end", std::string(kMaxPasswordFileLine, 'y'),
       std::string(kMaxPasswordFileLine, 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(ReadPasswordFile(Write(c.contents)).Password), c.password);
  }
}

struct TRefusalCase {
  const char* name;
  std::string contents;  // written unless missing
  bool missing = false;
  bool directory = false;
  int open_errno = 0;  // through the fault seam
  std::string text;    // the message, with %F for the file's name
};

TEST_F(PasswordFileTest, AFileThatGivesNoPasswordIsRefusedNamingIt) {
  // The "too long" case writes 4097 bytes and then a newline: the newline is found, and the length
  // check after the CR step refuses the line.
  const TRefusalCase cases[] = {
      {"empty", "", false, false, 0, "O ficheiro da palavra-passe está vazio: %F"},
      {"an empty first line", "\nsegredo\n", false, false, 0,
       "O ficheiro da palavra-passe está vazio: %F"},
      {"an empty first line with CR LF", "\r\n", false, false, 0,
       "O ficheiro da palavra-passe está vazio: %F"},
      {"missing", "", true, false, 0, "O ficheiro da palavra-passe não existe: %F"},
      {"a folder", "", false, true, 0, "O ficheiro da palavra-passe é uma pasta: %F"},
      {"unreadable", "segredo\n", false, false, 13,
       "O ficheiro da palavra-passe não pode ser lido (acesso negado): %F"},
      {"too long", std::string(kMaxPasswordFileLine + 1, 'x') + "\n", false, false, 0,
       "A primeira linha do ficheiro da palavra-passe tem mais de 4096 bytes: %F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing and directory cases use "outra", and the written ones use "senha"; the plan
    // matches "senha", so it fails only the file written for its case. "missing" must come before
    // "a folder", which leaves a directory under the same name.
    std::string name = dir_ / "outra";
    if (c.directory) {
      ::mkdir(name.c_str(), 0700);
    } else if (!c.missing) {
      name = Write(c.contents);
    }
    // Reset for each case, so that one case's planned failure does not apply to the next.
    FaultPlan() = {};
    if (c.open_errno != 0) {
      FaultPlan().fail_open_matching = "senha";
      FaultPlan().open_errno = c.open_errno;
    }
    std::string expected = c.text;
    // The expected message carries the exact path, to prove that the refusal names the file.
    expected.replace(expected.find("%F"), 2, name);
    try {
      ReadPasswordFile(name);
      // Reached only when ReadPasswordFile returned instead of throwing.
      ADD_FAILURE() << "not refused";
    } catch (const TSalvorError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

TEST_F(PasswordFileTest, AFileThatOthersMayReadIsToldApart) {
  const struct {
    mode_t mode;
    bool readable_by_others;
  } cases[] = {{0600, false}, {0400, false}, {0640, true}, {0604, true}, {0644, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const TPasswordFile file = ReadPasswordFile(Write("segredo\n", c.mode));
    EXPECT_EQ(file.ReadableByOthers, c.readable_by_others);
    EXPECT_EQ(Text(file.Password), "segredo");
  }
}

}  // namespace
}  // namespace salvor
