// What a repair says when the recovery data cannot mend the damage: the percentage, the volumes
// that cannot be rebuilt (a missing one marked), the blocks lost and how many are missing.
#include <gtest/gtest.h>

#include "integrity/RecoveryRepair.h"
#include "platform/Utf8.h"

namespace salvor {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(BeyondRepairText(c.scan), c.text) << c.what;
}

}  // namespace
}  // namespace salvor
