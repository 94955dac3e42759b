// A tree with links through salvor-cli in the full format: list --json gives each entry's kind and
// a link's target, verify checks the link entries, and restore --target keeps an absolute target
// as it is and says how many links point outside the restored tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

using FullLinksCliTest = TBackupTest;

TEST_F(FullLinksCliTest, ListVerifyAndRestoreKnowTheLinks) {
  WriteFile(Src("a.txt"), "alfa");
  ASSERT_EQ(::link(Src("a.txt").c_str(), Src("b.txt").c_str()), 0);
  ASSERT_EQ(::symlink("a.txt", Src("relativa").c_str()), 0);
  ASSERT_EQ(::symlink("/etc/hostname", Src("absoluta").c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directories(Src("vazia")));
  TDefinitionRecipe recipe = Recipe();
  recipe.sections[0].recurse = -1;
  WriteDefinition(DefinitionFile(), recipe);
  TIniFile ini(DefinitionFile());
  ini.WriteString("Info", "Format", "full");
  ini.Commit();
  const TRunResult backup = RunCli({"backup", DefinitionFile()});
  ASSERT_EQ(backup.exit_code, 0) << backup.err;

  const TRunResult list = RunCli({"list", Out("COPIA.ZPV"), "--json"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  const auto json = nlohmann::json::parse(list.out);
  ASSERT_EQ(json["sections"].size(), 2u);
  EXPECT_EQ(json["sections"][1]["kind"], "empty folder");
  EXPECT_EQ(json["sections"][0]["kind"], "folder");
  std::map<std::string, std::pair<std::string, std::string>> kinds;  // name -> kind, target
  for (const auto& f : json["sections"][0]["files"]) {
    kinds[f["name"]] = {f["kind"], f.contains("target") ? f["target"].get<std::string>() : "-"};
  }
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"a.txt", {"file", "-"}},
      {"b.txt", {"hardlink", Src("a.txt")}},
      {"relativa", {"link", "a.txt"}},
      {"absoluta", {"link", "/etc/hostname"}},
  };
  EXPECT_EQ(kinds, expected);
  const TRunResult text = RunCli({"list", Out("COPIA.ZPV")});
  EXPECT_NE(text.out.find("relativa -> a.txt"), std::string::npos) << text.out;

  const TRunResult verify = RunCli({"verify", Out("COPIA.ZPV")});
  EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;

  const std::string target = root_ / "alvo";
  const TRunResult restore = RunCli({"restore", Out("COPIA.ZPV"), "--target", target});
  ASSERT_EQ(restore.exit_code, 0) << restore.err;
  EXPECT_NE((restore.out + restore.err).find(T("1 ligação simbólica aponta para fora da árvore reposta")),
            std::string::npos)
      << restore.out << restore.err;
  EXPECT_EQ(std::filesystem::read_symlink(target + Src("absoluta")).string(), "/etc/hostname");
  EXPECT_EQ(std::filesystem::read_symlink(target + Src("relativa")).string(), "a.txt");
  EXPECT_TRUE(std::filesystem::equivalent(target + Src("a.txt"), target + Src("b.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(target + Src("vazia")));
}

TEST_F(FullLinksCliTest, LinksWhoseNamesAreNotUtf8BackUpAndRestore) {
  WriteFile(Src("nome\xE9.txt"), "alfa");
  ASSERT_EQ(::link(Src("nome\xE9.txt").c_str(), Src("dura\xE7\xE3o").c_str()), 0);
  ASSERT_EQ(::symlink("nome\xE9.txt", Src("liga\xE7\xE3o").c_str()), 0);
  WriteDefinition(DefinitionFile(), Recipe());
  TIniFile ini(DefinitionFile());
  ini.WriteString("Info", "Format", "full");
  ini.Commit();
  const TRunResult backup = RunCli({"backup", DefinitionFile()});
  ASSERT_EQ(backup.exit_code, 0) << backup.err;

  const std::string target = root_ / "alvo";
  const TRunResult restore = RunCli({"restore", Out("COPIA.ZPV"), "--target", target});
  ASSERT_EQ(restore.exit_code, 0) << restore.err;
  EXPECT_EQ(std::filesystem::read_symlink(target + Src("liga\xE7\xE3o")).string(), "nome\xE9.txt");
  EXPECT_TRUE(
      std::filesystem::equivalent(target + Src("nome\xE9.txt"), target + Src("dura\xE7\xE3o")));
  EXPECT_EQ(ReadFile(target + Src("dura\xE7\xE3o")), "alfa");
}

}  // namespace
}  // namespace salvor::test
