// Check and recovery files are matched to their archive by its identity: those of another set of
// the same length (two full-format backups of an incompressible file edited in place) are refused
// and never used, also when the set's own files are missing; a state-folder copy of another set
// with the same label never fails a hard-disk archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "integrity/ArchiveIdentity.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

class SetIdentityTest : public TBackupTest {
 protected:
  // Two backups of one incompressible file edited in place, both sets' files kept: the older
  // in older/, the newest in out/. The two streams have the same length.
  void SetUp() override {
    TBackupTest::SetUp();
    std::mt19937 random(31);
    std::string noise(300000, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    WriteFile(Src("dados.bin"), noise);
    SetFileUtcTime(Src("dados.bin"), 1700000000);
    ASSERT_EQ(Backup(FullRecipe()), "");
    for (const std::string& name : ListDir(Out())) older_[name] = ReadFile(Out(name));
    noise[150000] = static_cast<char>(~noise[150000]);
    WriteFile(Src("dados.bin"), noise);
    SetFileUtcTime(Src("dados.bin"), 1700086400);
    ASSERT_EQ(Backup(FullRecipe()), "");
    for (const std::string& name : ListDir(Out())) newest_[name] = ReadFile(Out(name));
    ASSERT_EQ(newest_.at("COPIA.ZPV").size(), older_.at("COPIA.ZPV").size());
    ASSERT_NE(newest_.at("COPIA.ZPV"), older_.at("COPIA.ZPV"));
  }

  TDefinitionRecipe FullRecipe() const {
    TDefinitionRecipe recipe = Recipe();
    recipe.format = "full";
    recipe.recovery = 10;
    return recipe;
  }

  // Every file of out/ with the digest of its bytes.
  std::map<std::string, std::string> Digests() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListDir(Out())) {
      const std::string bytes = ReadFile(Out(name));
      files[name] = DigestHex(DigestOf(bytes.data(), bytes.size()));
    }
    return files;
  }

  // out/ as the newest backup left it, with from_older's files of the older set over it, and
  // without its check file when asked.
  void Lay(const std::map<std::string, std::string>& from_older, bool without_check = false) {
    for (const std::string& name : ListDir(Out())) std::remove(Out(name).c_str());
    for (const auto& [name, bytes] : newest_) WriteFile(Out(name), bytes);
    for (const auto& [name, bytes] : from_older) WriteFile(Out(name), bytes);
    if (without_check) std::remove(Out("COPIA.ZPC").c_str());
  }

  std::map<std::string, std::string> older_, newest_;
};

TEST_F(SetIdentityTest, ARecoveryFileIsUsedOnlyWhenItIsTheSetsOwn) {
  const struct {
    const char* what;
    bool older_recovery;   // the older set's .ZPR beside the newest archive
    bool without_check;    // no .ZPC beside it
    bool damage_catalogue;  // a byte of volume 1's catalogue changed
    int exit_code;
    const char* says;
  } cases[] = {
      {"another set's, the set's check file beside", true, false, false, 1,
       "não pertence a esta cópia (o volume 1 e o outro ficheiro da cópia concordam entre si"},
      {"another set's, no check file", true, true, false, 1,
       "não pertence a esta cópia, ou o início do volume 1 está danificado"},
      {"its own, the catalogue damaged, the check file vouching", false, false, true, 0,
       "Reparado o volume 1"},
      {"its own, the catalogue damaged, nothing to vouch", false, true, true, 1,
       "não pertence a esta cópia"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> from_older;
    if (c.older_recovery) from_older["COPIA.ZPR"] = older_.at("COPIA.ZPR");
    Lay(from_older, c.without_check);
    if (c.damage_catalogue) {
      std::string volume = ReadFile(Out("COPIA.ZPV"));
      volume[40] = static_cast<char>(volume[40] ^ 0x20);
      WriteFile(Out("COPIA.ZPV"), volume);
    }
    const auto before = Digests();
    const TRunResult r = RunCli({"repair", Out("COPIA.ZPV")});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    if (c.exit_code == 0) {
      EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), newest_.at("COPIA.ZPV"));
    } else {
      EXPECT_NE(r.err.find(Out("COPIA.ZPR")), std::string::npos) << r.err;
      EXPECT_EQ(Digests(), before) << "nothing written";
    }
  }
}

TEST_F(SetIdentityTest, ACheckFileOfAnotherSetIsNotUsedAndShowsNoDamage) {
  const struct {
    const char* what;
    bool own_recovery;  // the newest set's .ZPR stays beside it
  } cases[] = {{"with the set's recovery file", true}, {"without a recovery file", false}};
  for (const auto& c : cases) {
    for (const bool quick : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (quick ? ", quick" : ""));
      Lay({{"COPIA.ZPC", older_.at("COPIA.ZPC")}});
      if (!c.own_recovery) std::remove(Out("COPIA.ZPR").c_str());
      std::vector<std::string> args{"verify", Out("COPIA.ZPV")};
      if (quick) args.push_back("--quick");
      const TRunResult r = RunCli(args);
      EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
      EXPECT_NE(r.out.find(Out("COPIA.ZPC") + T(" não pertence a esta cópia")), std::string::npos)
          << r.out;
      EXPECT_EQ(r.out.find("danificado:"), std::string::npos) << "no false damage\n" << r.out;
      EXPECT_EQ(r.out.find(T("não confere")), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("ERRO: 1 problema"), std::string::npos) << r.out;
    }
  }
}

TEST_F(SetIdentityTest, AStateCopyOfAnotherSetNeverFailsAHardDiskArchive) {
  const TArchiveIdentity identity = ReadArchiveIdentity(Out("COPIA.ZPV"));
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"kept by an earlier version", State("salvor/COPIA.ZPC")},
      {"kept under this archive's tag", State("salvor/COPIA-" + IdentityTag(identity) + ".ZPC")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(State("salvor"));
    std::filesystem::create_directories(State("salvor"));
    WriteFile(c.name, older_.at("COPIA.ZPC"));
    Lay({}, true);
    const TRunResult verified = RunCli({"verify", Out("COPIA.ZPV")});
    EXPECT_EQ(verified.exit_code, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out.find(T("não pertence")), std::string::npos) << verified.out;
    EXPECT_NE(verified.out.find(T("só a estrutura")), std::string::npos) << verified.out;
    const std::string into = Tmp() + "/reposto";
    std::filesystem::remove_all(into);
    const TRunResult restored = RunCli({"restore", Out("COPIA.ZPV"), "--into", into});
    EXPECT_EQ(restored.exit_code, 0) << restored.out << restored.err;
    EXPECT_EQ(restored.err.find("Erro!"), std::string::npos) << restored.err;
    EXPECT_EQ(ReadFile(into + "/src/dados.bin"), ReadFile(Src("dados.bin")));
  }
}

}  // namespace
}  // namespace salvor::test
