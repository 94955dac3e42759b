// What a repair says when the recovery data cannot mend the damage: the percentage, the volumes
// that cannot be rebuilt (a missing one marked), the blocks lost and how many are missing.
#include <gtest/gtest.h>

#include "integrity/RecoveryRepair.h"
#include "platform/Utf8.h"
#include "routines/TestCatalogue.h"

namespace salvor {
namespace {

// Sets only the fields BeyondRepairText reads, plus beyond 12 so that Repairable also refuses the
// scan: three volumes, the third missing and the only one marked beyond repair.
TRepairScan ScanOfThreeVolumes() {
  TRepairScan scan;
  scan.first_volume = "/d/C.ZPV";
  scan.header.percent = 5;
  scan.missing = {false, false, true};
  scan.beyond_volumes = {false, false, true};
  scan.damaged_blocks = 2560;
  scan.beyond_blocks = 250;
  scan.beyond = 12;
  return scan;
}

TEST(RepairText, SaysWhichVolumesAndHowManyBlocksAreMissing) {
  // Two marked volumes, one of them missing, and both counts at 1, to reach the singular template
  // and the two-volume listing "1 e 3".
  TRepairScan two = ScanOfThreeVolumes();
  two.beyond_volumes = {true, false, true};
  two.damaged_blocks = 1;
  two.beyond_blocks = 1;
  const struct {
    const char* what;
    TRepairScan scan;
    std::string text;
  } cases[] = {
      {"one missing volume", ScanOfThreeVolumes(),
       T("Os dados de recuperação (5 %) de /d/C.ZPV não chegam para reconstruir o volume 3 (em "
         "falta): perderam-se 2,560 blocos de 4 KiB e faltam 250 blocos além dos que se podem "
         "reconstruir. Nada foi alterado.")},
      {"two volumes, one block", two,
       T("Os dados de recuperação (5 %) de /d/C.ZPV não chegam para reconstruir os volumes 1 e 3 "
         "(em falta): perdeu-se 1 bloco de 4 KiB e falta 1 bloco além dos que se podem "
         "reconstruir. Nada foi alterado.")},
  };
  // what names the failing case in the message.
  for (const auto& c : cases) EXPECT_EQ(BeyondRepairText(c.scan), c.text) << c.what;
}

// In another language the sentence is the catalogue's whole, with its own way of listing the
// volumes and of agreeing with the counts.
TEST(RepairText, SaysItInTheLanguageOfTheCatalogue) {
  // Holds only the templates these cases reach; "reparar esta cópia" and the two mixed
  // singular/plural templates are absent.
  const test::TTestCatalogue english(
      {{"RecoveryRepair",
        "Os dados de recuperação (%1 %) de %2 não chegam para %3: %4 além dos que se podem "
        "reconstruir. Nada foi alterado.",
        "The recovery data (%1 %) of %2 is not enough to %3: %4 beyond those that can be "
        "rebuilt. Nothing was changed."},
       {"RecoveryRepair", "reconstruir %1", "rebuild %1"},
       {"RecoveryRepair", "o volume %1", "volume %1"},
       {"RecoveryRepair", "os volumes %1", "volumes %1"},
       {"RecoveryRepair", " e ", " and "},
       {"RecoveryRepair", "%1 (em falta)", "%1 (missing)"},
       {"RecoveryRepair", "perdeu-se %1 bloco de 4 KiB e falta %2 bloco",
        "%1 block of 4 KiB was lost and %2 block is missing"},
       {"RecoveryRepair", "perderam-se %1 blocos de 4 KiB e faltam %2 blocos",
        "%1 blocks of 4 KiB were lost and %2 blocks are missing"}});
  TRepairScan two = ScanOfThreeVolumes();
  // With all three marked, the English list keeps the untranslated ", " between the first numbers
  // and uses the catalogue's " and " before the last.
  two.beyond_volumes = {true, true, true};
  two.damaged_blocks = 1;
  two.beyond_blocks = 1;
  const std::pair<TRepairScan, std::string> cases[] = {
      {two,
       "The recovery data (5 %) of /d/C.ZPV is not enough to rebuild volumes 1, 2 and 3 "
       "(missing): 1 block of 4 KiB was lost and 1 block is missing beyond those that can be "
       "rebuilt. Nothing was changed."},
      {ScanOfThreeVolumes(),
       "The recovery data (5 %) of /d/C.ZPV is not enough to rebuild volume 3 (missing): "
       "2,560 blocks of 4 KiB were lost and 250 blocks are missing beyond those that can be "
       "rebuilt. Nothing was changed."},
  };
  for (const auto& [scan, text] : cases) EXPECT_EQ(BeyondRepairText(scan), text);
}

}  // namespace
}  // namespace salvor
