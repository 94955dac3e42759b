// Repairs with the recovery file a backup writes: a lost volume and scattered damaged blocks come
// back byte for byte, damage beyond the percentage and a recovery file that cannot be trusted are
// refused with every file left as it was.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "integrity/RecoveryFile.h"
#include "integrity/RecoveryRepair.h"
#include "platform/FileSystem.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

// The fixture adds 950000 seeded noise bytes and a 4000-line text file, so the archive holds both
// poorly and well compressing data; with 100 KB volumes it reaches COPIA.010.
class RecoveryRepairTest : public TBackupTest {
 protected:
  void SetUp() override {
    TBackupTest::SetUp();
    std::mt19937 random(11);
    std::string noise(950000, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    WriteFile(Src("ruido.bin"), noise);
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "linha " + std::to_string(i) + " do relatório\n";
    WriteFile(Src("texto.txt"), text);
  }

  // A backup into volumes of vol_sizes KB (0: one file) with the recovery percentage.
  void BackUp(int32_t vol_sizes, int32_t percent) {
    TDefinitionRecipe recipe = Recipe();
    // Volumes and a single file use different options values; the single-file case also sets
    // vol_sizes to 1440.
    recipe.options = vol_sizes > 0 ? 2 + 16 : 2 + 4;
    recipe.vol_sizes = vol_sizes > 0 ? vol_sizes : 1440;
    recipe.recovery = percent;
    ASSERT_EQ(Backup(recipe), "");
  }

  // Every file of out/ with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListDir(Out())) files[name] = ReadFile(Out(name));
    return files;
  }

  // Overwrites the 4 KiB blocks at the given indexes of file name with other bytes.
  void DamageBlocks(const std::string& name, const std::set<int64_t>& blocks) {
    std::string bytes = ReadFile(name);
    for (const int64_t b : blocks) {
      for (int64_t i = b * 4096; i < (b + 1) * 4096 && i < static_cast<int64_t>(bytes.size()); ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>(~bytes[static_cast<size_t>(i)]);
      }
    }
    WriteFile(name, bytes);
  }

  // count distinct block indexes below blocks, from seed.
  static std::set<int64_t> Scattered(int64_t blocks, int64_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::set<int64_t> chosen;
    while (static_cast<int64_t>(chosen.size()) < count) chosen.insert(random() % blocks);
    return chosen;
  }
};

TEST_F(RecoveryRepairTest, RebuildsADeletedVolumeOutOfTenByteForByte) {
  BackUp(100, 15);
  const auto written = Files();
  ASSERT_TRUE(written.count("COPIA.ZPR"));
  ASSERT_TRUE(written.count("COPIA.010"));
  // The first, a middle and the last volume are deleted in turn; each repair must bring back every
  // byte, so the next deletion starts from a whole set.
  for (const char* deleted : {"COPIA.ZPV", "COPIA.005", "COPIA.010"}) {
    SCOPED_TRACE(deleted);
    ASSERT_EQ(std::remove(Out(deleted).c_str()), 0);
    const TRunResult r = RunCli({"repair", Out("COPIA.ZPV")});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("que faltava: ") + Out(deleted)), std::string::npos) << r.out;
    EXPECT_EQ(Files(), written);
  }
  // A restore through the repaired set proves that both source files came back unchanged.
  const TRunResult restored = RunCli({"restore", Out("COPIA.ZPV"), "--into", Tmp() + "/de-volta"});
  ASSERT_EQ(restored.exit_code, 0) << restored.err;
  for (const char* name : {"ruido.bin", "texto.txt"}) {
    EXPECT_EQ(ReadFile(Tmp() + "/de-volta/src/" + name), ReadFile(Src(name))) << name;
  }
}

TEST_F(RecoveryRepairTest, ARebuiltVolumeKeepsTheSetsTime) {
  BackUp(100, 15);
  constexpr int64_t kBackupTime = 1700000000;  // 2023-11-14: long before the repair
  // Every file gets a fixed time well before the repair, so a rebuilt volume stamped with the
  // current time would differ.
  for (const std::string& name : ListDir(Out())) SetFileUtcTime(Out(name), kBackupTime);
  const struct {
    const char* what;
    bool deleted;  // else damaged in place
  } cases[] = {{"volume 1 deleted", true}, {"volume 1 damaged", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.deleted) {
      std::remove(Out("COPIA.ZPV").c_str());
    } else {
      DamageBlocks(Out("COPIA.ZPV"), {3});
      // DamageBlocks rewrote the volume with the current time; resetting it gives all the set's
      // files kBackupTime again before the repair.
      SetFileUtcTime(Out("COPIA.ZPV"), kBackupTime);
    }
    // Exactly one volume, COPIA.ZPV, must be rebuilt in each case; the second case damages the
    // volume the first case rebuilt.
    ASSERT_EQ(RepairVolumes(ScanForRepair(Out("COPIA.ZPV"))).size(), 1u);
    EXPECT_EQ(FileUtcTime(Out("COPIA.ZPV")), kBackupTime);
  }
}

TEST_F(RecoveryRepairTest, RepairsScatteredDamagedBlocksByteForByte) {
  struct Case {
    const char* what;
    int32_t vol_sizes, percent;
    double damaged;  // share of the blocks of each file
  };
  const Case cases[] = {
      {"one file, 10%, 3% damaged", 0, 10, 0.03},
      {"one file, 5%, 1% damaged", 0, 5, 0.01},
      {"volumes, 20%, 4% damaged", 200, 20, 0.04},
  };
  // The seed grows with each file, so every file gets its own damage pattern, the same on every
  // run.
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : ListDir(Out())) std::remove(Out(name).c_str());
    BackUp(c.vol_sizes, c.percent);
    const auto written = Files();
    for (const auto& [name, bytes] : written) {
      // The volumes only: the recovery file does not cover the set's other files.
      if (name == "COPIA.ZPR" || name == "COPIA.ZPC" || name == "COPIA.ZPM") continue;
      // Blocks round up: 100000 bytes gives (100000 + 4095) / 4096 = 25 blocks; 3 % of 25 is 0.75,
      // which truncates to 0, and max raises it to 1 damaged block.
      const auto blocks = static_cast<int64_t>((bytes.size() + 4095) / 4096);
      DamageBlocks(Out(name), Scattered(blocks, std::max<int64_t>(1, blocks * c.damaged), ++seed));
    }
    // Proves the damage changed some file before the repair is judged.
    ASSERT_NE(Files(), written);
    const TRepairScan scan = ScanForRepair(Out("COPIA.ZPV"));
    EXPECT_GT(scan.damaged_blocks, 0);
    ASSERT_TRUE(scan.Repairable());
    RepairVolumes(scan);
    EXPECT_EQ(Files(), written);
    // A fresh scan after the repair must find nothing left to repair.
    EXPECT_TRUE(ScanForRepair(Out("COPIA.ZPV")).Intact());
  }
}

TEST_F(RecoveryRepairTest, RefusesDamageBeyondThePercentageChangingNothing) {
  struct Case {
    const char* what;
    const char* file;
    int64_t first, count;  // 4 KiB blocks overwritten
  };
  const Case cases[] = {
      {"a run of 20% of the archive", "COPIA.ZPV", 10, 50},
      {"two volumes of ten", "COPIA.003", 0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : ListDir(Out())) std::remove(Out(name).c_str());
    // The single-file case damages 50 of its blocks; the volume case overwrites 25 blocks, 102400
    // bytes, of COPIA.003 and then deletes COPIA.004, so two volumes are lost against 5 % recovery
    // data.
    BackUp(std::string(c.file) == "COPIA.ZPV" ? 0 : 100, 5);
    std::set<int64_t> blocks;
    for (int64_t b = c.first; b < c.first + c.count; ++b) blocks.insert(b);
    DamageBlocks(Out(c.file), blocks);
    if (std::string(c.file) != "COPIA.ZPV") std::remove(Out("COPIA.004").c_str());
    // Taken after the damage, so the refused repair must leave exactly the damaged files.
    const auto damaged = Files();
    const TRunResult r = RunCli({"repair", Out("COPIA.ZPV")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("não chegam para reconstruir"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nada foi alterado"), std::string::npos) << r.err;
    EXPECT_EQ(Files(), damaged);
  }
}

TEST_F(RecoveryRepairTest, ReportsARecoveryFileItCannotTrustChangingNothing) {
  BackUp(100, 15);
  const std::string good = ReadFile(Out("COPIA.ZPR"));
  // The recovery file of another archive with the same label.
  TDefinitionRecipe other = Recipe();
  // A second backup into another destination with the same recipe writes a recovery file of the
  // same name, COPIA.ZPR, for a different archive.
  other.destination = Tmp() + "/outra";
  other.recovery = 15;
  // Changing the source makes the second archive's content differ from the first.
  WriteFile(Src("ruido.bin"), "outro conteúdo");
  ASSERT_EQ(Backup(other), "");
  const std::string foreign = ReadFile(Tmp() + "/outra/COPIA.ZPR");
  struct Case {
    const char* what;
    std::string bytes;  // "": no recovery file
    const char* says;
  };
  std::string flipped = good;
  flipped[400] = static_cast<char>(flipped[400] ^ 0x10);  // in the digest table
  const Case cases[] = {
      {"missing", "", "Não há ficheiro de recuperação"},
      {"cut short", good.substr(0, good.size() / 2), "termina antes do fim"},
      {"a digest damaged", flipped, "não confere"},
      {"another archive's", foreign, "não pertence a esta cópia"},
  };
  // Deleted once before the cases, so each repair has a volume to rebuild and must rely on the
  // recovery file.
  std::remove(Out("COPIA.007").c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty bytes field leaves no recovery file; any other case writes its bytes.
    std::remove(Out("COPIA.ZPR").c_str());
    if (!c.bytes.empty()) WriteFile(Out("COPIA.ZPR"), c.bytes);
    const auto before = Files();
    const TRunResult r = RunCli({"repair", Out("COPIA.ZPV")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(Out("COPIA.ZPR")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(RecoveryRepairTest, VerifyAndRestoreSayWhenARepairWouldHelp) {
  struct Case {
    const char* what;
    int32_t percent;
    const char* says;  // "": no line about a repair
    bool volume_1_gone = false;  // volume 1 deleted (else volume 4 damaged)
  };
  const Case cases[] = {
      {"enough recovery data", 15, "podem reparar esta cópia: salvor-cli repair"},
      {"too little", 1, "não chegam para reconstruir"},
      {"none", 0, ""},
      {"volume 1 deleted", 15, "podem reparar esta cópia: salvor-cli repair", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : ListDir(Out())) std::remove(Out(name).c_str());
    BackUp(100, c.percent);
    if (c.volume_1_gone) {
      std::remove(Out("COPIA.ZPV").c_str());
    } else {
      // Blocks 0..16 of volume 4, 69632 bytes: within 15 % recovery data, beyond 1 %.
      DamageBlocks(Out("COPIA.004"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    }
    const TRunResult r = RunCli({"verify", Out("COPIA.ZPV")});
    EXPECT_EQ(r.exit_code, 1);
    const TRunResult restored = RunCli({"restore", Out("COPIA.ZPV"), "--into", Tmp() + "/r"});
    EXPECT_EQ(restored.exit_code, 1);
    // With no recovery data, neither verify's output nor restore's errors may hold any word
    // beginning "repar".
    if (*c.says == '\0') {
      EXPECT_EQ(r.out.find("repar"), std::string::npos) << r.out;
      EXPECT_EQ(restored.err.find("repar"), std::string::npos) << restored.err;
    } else {
      EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
      EXPECT_NE(restored.err.find(c.says), std::string::npos) << restored.err;
    }
  }
}

TEST_F(RecoveryRepairTest, ARunWithoutRecoveryDataLeavesNoneOfAnEarlierRun) {
  BackUp(0, 10);
  ASSERT_TRUE(Exists(Out("COPIA.ZPR")));
  // The second run writes no recovery data and must remove the first run's COPIA.ZPR.
  BackUp(0, 0);
  EXPECT_FALSE(Exists(Out("COPIA.ZPR")));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace salvor::test
