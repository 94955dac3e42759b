// An encrypted definition through salvor-cli, as a user runs it with password files: the set it
// writes records the program's own key cost, restores with its password and nothing else, is
// listed and checked without it, and takes a new password.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "archive/SetManifest.h"
#include "crypto/PasswordKey.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

class EncryptedCliTest : public TBackupTest {
 protected:
  std::string PasswordFile(const std::string& name, const std::string& password) {
    const std::string path = root_ / name;
    WriteFile(path, password + "\n");
    ::chmod(path.c_str(), 0600);
    return path;
  }
  // No keyring answers, no terminal asks and no password file is named by the environment.
  TRunResult Run(const std::vector<std::string>& args) {
    return RunCli(args, "", {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus",
                             "XDG_RUNTIME_DIR=" + root_.Path(), "SALVOR_PASSWORD_FILE="});
  }
};

TEST_F(EncryptedCliTest, AnEncryptedDefinitionRunsAsAUserRunsIt) {
  WriteFile(Src("/carta.txt"), "Querida avó");
  TDefinitionRecipe recipe = Recipe();
  recipe.format = "full";
  recipe.encryption = true;
  recipe.keep.last = 3;
  WriteDefinition(DefinitionFile(), recipe);
  const std::string old_file = PasswordFile("velha", "palavra velha");
  const std::string new_file = PasswordFile("nova", "palavra nova");
  const std::string wrong_file = PasswordFile("errada", "outra");
  const std::string first = Out("COPIA.ZPV");
  const std::string restored = (fs::path(root_ / "alvo") / Src().substr(1) / "carta.txt").string();

  TRunResult r = Run({"backup", DefinitionFile(), "--password-file", old_file});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The key's cost is the program's own, measured here: at least libsodium's moderate limits.
  const std::optional<TSetManifest> manifest = DecodeSetManifest(ReadFile(Out("COPIA.ZPM")));
  ASSERT_TRUE(manifest && manifest->key);
  EXPECT_GE(manifest->key->kdf.ops, KdfModerateOps());
  EXPECT_GE(manifest->key->kdf.memory, KdfModerateMemory());

  const struct {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
    std::string in_output;  // a text its standard output or error must have
  } steps[] = {
      {"a wrong password restores nothing",
       {"restore", first, "--target", root_ / "alvo", "--password-file", wrong_file}, 1,
       "Palavra-passe errada."},
      {"no password at all", {"list", first}, 1, "está cifrada"},
      {"the versions without a password", {"versions", DefinitionFile()}, 0, "cifrada"},
      {"the volumes checked without a password", {"verify", first, "--quick"}, 0, ""},
      {"the right one restores", {"restore", first, "--target", root_ / "alvo", "--password-file",
                                  old_file}, 0, ""},
      {"a new password", {"passwd", DefinitionFile(), "--password-file", old_file,
                          "--new-password-file", new_file}, 0, ""},
      {"the old one no longer opens", {"list", first, "--password-file", old_file}, 1,
       "Palavra-passe errada."},
      {"the new one does", {"list", first, "--password-file", new_file}, 0, "carta.txt"},
      {"a scheduled run without a stored password asks nobody and ends",
       {"backup", DefinitionFile(), "--scheduled"}, 1, "está cifrada"},
      {"a scheduled run with its password file", {"backup", DefinitionFile(), "--scheduled",
                                                 "--password-file", new_file}, 0, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    r = Run(step.args);
    EXPECT_EQ(r.exit_code, step.exit_code) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(step.in_output), std::string::npos) << r.out << r.err;
    if (std::string(step.what) == "a wrong password restores nothing") {
      EXPECT_FALSE(fs::exists(restored));
    }
  }
  EXPECT_EQ(ReadFile(restored), "Querida avó");
}

}  // namespace
}  // namespace salvor::test
