// salvor-cli passwd from the outside: what it refuses before anything is changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

// Builds definitions and password files inside root_ and runs the command line with no keyring and
// no SALVOR_PASSWORD_FILE, so the only passwords are those in the options.
class PasswdCliTest : public TBackupTest {
 protected:
  // Writes a full-format definition; the encrypted one then gets Encryption=1 and an Id written
  // into its [Info] section.
  std::string Definition(bool encrypted) {
    TDefinitionRecipe recipe = Recipe();
    recipe.format = "full";
    const std::string path = root_ / (encrypted ? "cifrada.zdf" : "simples.zdf");
    WriteDefinition(FromUtf8(path), recipe);
    if (encrypted) {
      TIniFile ini(FromUtf8(path));
      ini.WriteInteger("Info", "Encryption", 1);
      ini.WriteString("Info", "Id", "0123456789abcdef0123456789abcdef");
      ini.Commit();
    }
    return path;
  }
  // The password is written as its own line and the file is made readable by its owner only
  // (0600).
  std::string PasswordFile(const std::string& name, const std::string& password) {
    const std::string path = root_ / name;
    WriteFile(path, password + "\n");
    ::chmod(path.c_str(), 0600);
    return path;
  }
  // No keyring answers and no password file is named by the environment.
  TRunResult Run(const std::vector<std::string>& args) {
    // The bus path points nowhere and the runtime folder is the test folder, so no keyring can
    // answer.
    return RunCli(args, "", {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus",
                             "XDG_RUNTIME_DIR=" + root_.Path(), "SALVOR_PASSWORD_FILE="});
  }
};

// In options, %A and %B are swapped for the password files and %R for the test folder before the
// run; in err, %D and %R are swapped before the comparison.
struct TPasswdCase {
  const char* name;
  bool encrypted;
  std::vector<std::string> options;  // %A: the current password's file, %B: a new one
  int exit_code;
  std::string err;  // the whole standard error; %D: the definition, %R: the test folder
};

TEST_F(PasswdCliTest, WhatCannotBeChangedIsRefusedBeforeAnythingIsAsked) {
  const TPasswdCase cases[] = {
      {"a definition without encryption",
       false,
       {"--password-file", "%A", "--new-password-file", "%B"},
       1,
       "salvor-cli: a definição %D não está cifrada (Encryption=1 em [Info]): não tem "
       "palavra-passe para mudar.\n"},
      {"no new password and no terminal",
       true,
       {"--password-file", "%A"},
       1,
       "salvor-cli: falta a nova palavra-passe: dê --new-password-file FICHEIRO (a primeira "
       "linha) ou corra o comando num terminal.\n"},
      {"no current password and no terminal",
       true,
       {"--new-password-file", "%B"},
       1,
       "salvor-cli: falta a palavra-passe actual: dê --password-file FICHEIRO, a variável "
       "SALVOR_PASSWORD_FILE, guarde-a no porta-chaves ou corra o comando num terminal.\n"},
      {"a current password file that is not there",
       true,
       {"--password-file", "%R/nada", "--new-password-file", "%B"},
       1,
       "salvor-cli: O ficheiro da palavra-passe não existe: %R/nada\n"},
      {"a new password file that is not there",
       true,
       {"--password-file", "%A", "--new-password-file", "%R/nada"},
       1,
       "salvor-cli: O ficheiro da palavra-passe não existe: %R/nada\n"},
      {"the same password again",
       true,
       {"--password-file", "%A", "--new-password-file", "%A"},
       1,
       "salvor-cli: a nova palavra-passe é igual à actual: nada mudou.\n"},
  };
  // Two files with different passwords; the "same password" case names the current file for both
  // options.
  const std::string old_file = PasswordFile("atual", "velha");
  const std::string new_file = PasswordFile("nova", "nova");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The definition file is written again for each case, so every case starts from the same
    // definition.
    const std::string def = Definition(c.encrypted);
    std::vector<std::string> args = {"passwd", def};
    for (std::string option : c.options) {
      if (option == "%A") option = old_file;
      if (option == "%B") option = new_file;
      // "%R/nada" becomes the test folder followed by "/nada", a file never created.
      if (option.rfind("%R", 0) == 0) option = root_.Path() + option.substr(2);
      args.push_back(option);
    }
    const TRunResult r = Run(args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    std::string err = c.err;
    // Each loop replaces every occurrence, one at a time, until none is left.
    for (size_t at; (at = err.find("%D")) != std::string::npos;) err.replace(at, 2, def);
    for (size_t at; (at = err.find("%R")) != std::string::npos;) err.replace(at, 2, root_.Path());
    EXPECT_EQ(r.err, err);
  }
}

// No definition, a second definition, an option without its value, an empty value after "=" and an
// unknown option must each exit 2 with the usage line.
TEST_F(PasswdCliTest, WrongUsageExitsTwo) {
  const std::string def = Definition(true);
  const std::vector<std::vector<std::string>> cases = {
      {"passwd"},
      {"passwd", def, "outra.zdf"},
      {"passwd", def, "--new-password-file"},
      {"passwd", def, "--password-file="},
      {"passwd", def, "--password"},
  };
  for (const auto& args : cases) {
    const TRunResult r = Run(args);
    // The last argument names the failing case in the message.
    EXPECT_EQ(r.exit_code, 2) << args.back();
    EXPECT_EQ(r.err,
              "utilização: salvor-cli passwd DEFINIÇÃO [--password-file FICHEIRO] "
              "[--new-password-file FICHEIRO]\n");
  }
}

}  // namespace
}  // namespace salvor::test
