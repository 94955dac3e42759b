// The recovery file as verify and repair see it: one whose own bytes are damaged is a problem of
// the set, named, with and without --quick; a rebuilt volume keeps the mode of the set's files;
// damage beyond the recovery data is refused with the volume, the blocks lost and the blocks
// missing.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "integrity/RecoveryRepair.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

// The fixture's source tree holds 600000 seeded noise bytes, which barely compress, so a backup
// into 100 KB volumes spreads over several volumes.
class RecoveryDataTest : public TBackupTest {
 protected:
  void SetUp() override {
    TBackupTest::SetUp();
    // The fixed seed gives the same noise, and so the same archive bytes, on every run, which
    // keeps the offsets flipped below at the same places.
    std::mt19937 random(17);
    std::string noise(600000, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    WriteFile(Src("ruido.bin"), noise);
  }

  // A backup into volumes of 100 KB with the recovery percentage.
  void BackUp(int32_t percent) {
    TDefinitionRecipe recipe = Recipe();
    recipe.options = 2 + 16;
    recipe.vol_sizes = 100;
    recipe.recovery = percent;
    ASSERT_EQ(Backup(recipe), "");
    // With COPIA.004 present, COPIA.003, which the tests delete or damage, is never the set's last
    // volume.
    ASSERT_TRUE(Exists(Out("COPIA.004")));
  }

  // XOR with 0x04 changes exactly one bit of the byte at offset at, which must lie inside the
  // file; the whole file is rewritten.
  void FlipBit(const std::string& name, int64_t at) {
    std::string bytes = ReadFile(name);
    bytes[static_cast<size_t>(at)] = static_cast<char>(bytes[static_cast<size_t>(at)] ^ 0x04);
    WriteFile(name, bytes);
  }
};

TEST_F(RecoveryDataTest, ADamagedRecoveryFileIsAProblemOfTheSet) {
  BackUp(10);
  // The undamaged bytes are kept so that each case starts from them, since two flips at one offset
  // would cancel.
  const std::string good = ReadFile(Out("COPIA.ZPR"));
  const struct {
    const char* what;
    int64_t at;
  } cases[] = {
      {"a bit of its header", 20},
      {"a bit of its parity", static_cast<int64_t>(good.size()) - 100},
  };
  for (const auto& c : cases) {
    for (const bool quick : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (quick ? ", quick" : ""));
      // Without this rewrite the quick run would flip the same bit back and verify an intact
      // recovery file.
      WriteFile(Out("COPIA.ZPR"), good);
      FlipBit(Out("COPIA.ZPR"), c.at);
      std::vector<std::string> args{"verify", Out("COPIA.ZPV")};
      if (quick) args.push_back("--quick");
      const TRunResult r = RunCli(args);
      // Exit code 1 with "ERRO: 1 problema" means the damaged recovery file is reported as the
      // set's one problem, not as damage to any volume.
      EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
      EXPECT_NE(r.out.find(Out("COPIA.ZPR")), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(T("O arquivo em si está intacto, mas os dados de recuperação estão "
                             "danificados e devem ser gravados de novo por uma nova cópia.")),
                std::string::npos)
          << r.out;
      // No "OK" anywhere in the output, so the set is not reported as passing.
      EXPECT_EQ(r.out.find("OK"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("ERRO: 1 problema"), std::string::npos) << r.out;
    }
  }
}

TEST_F(RecoveryDataTest, ARebuiltVolumeKeepsTheModeOfItsSiblings) {
  const struct {
    const char* what;
    int32_t mode;
    bool deleted;  // else damaged in place
  } cases[] = {
      {"0644, deleted", 0644, true},
      {"0640, deleted", 0640, true},
      {"0644, damaged", 0644, false},
      {"0640, damaged", 0640, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Out/ is emptied so that no file or mode from the previous case's backup carries over.
    for (const std::string& name : ListDir(Out())) std::remove(Out(name).c_str());
    BackUp(15);
    // Every file of the set, the recovery file included, gets the case's mode; two different modes
    // keep a rebuild that matches one of them by chance from passing.
    for (const std::string& name : ListDir(Out())) SetFileMode(Out(name), c.mode);
    if (c.deleted) {
      std::remove(Out("COPIA.003").c_str());
    } else {
      // Offset 5000 lies inside the 100 KB volume, so the repair must rewrite it in place rather
      // than create it.
      FlipBit(Out("COPIA.003"), 5000);
    }
    const TRunResult r = RunCli({"repair", Out("COPIA.ZPV")});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(RegularFileMode(Out("COPIA.003")), c.mode);
  }
}

TEST_F(RecoveryDataTest, DamageBeyondTheRecoveryDataSaysWhatIsMissing) {
  // A 5 % recovery share cannot cover a whole lost 100 KB volume.
  BackUp(5);
  std::remove(Out("COPIA.003").c_str());
  // Listed after the deletion, so the comparison at the end proves the refused repair created or
  // removed nothing.
  const auto before = ListDir(Out());
  const TRepairScan scan = ScanForRepair(Out("COPIA.ZPV"));
  ASSERT_FALSE(scan.Repairable());
  ASSERT_GT(scan.beyond_blocks, 0);
  // The expected line is built from the scan's own counts; CountText picks "bloco" or "blocos" by
  // the number.
  const std::string expected =
      T("Os dados de recuperação (5 %) de ") + Out("COPIA.ZPV") +
      T(" não chegam para reconstruir o volume 3 (em falta): perderam-se ") +
      CountText(scan.damaged_blocks, "bloco", "blocos") + T(" de 4 KiB e faltam ") +
      CountText(scan.beyond_blocks, "bloco", "blocos") +
      T(" além dos que se podem reconstruir. Nada foi alterado.");
  // RepairOutlookOf gives the same line that the repair command then prints on stderr.
  EXPECT_EQ(RepairOutlookOf(Out("COPIA.ZPV"), "Reparar").line, expected);
  const TRunResult r = RunCli({"repair", Out("COPIA.ZPV")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
  EXPECT_EQ(ListDir(Out()), before);
}

}  // namespace
}  // namespace salvor::test
