// Hard-disk volumes: sizes, the count in volume 1, and the joined volumes against the single
// file of the same definition.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "archive/ArchiveFormat.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

// Option value for a single-file run, used by StreamOfLength. kOptionsFixed instead cuts the
// stream into volumes of vol_sizes KB; 1440 gives volumes of 1474560 bytes.
constexpr int32_t kOptionsSingle = 2 + 4;
constexpr int32_t kOptionsFixed = 2 + 16;

class VolumesTest : public TBackupTest {
 protected:
  // A one-file definition whose single-file stream is exactly `target` bytes long: random
  // (incompressible) contents, with Notes taking up the last few bytes.
  TDefinitionRecipe StreamOfLength(int64_t target) {
    // The fixed seed gives the same bytes on every run, so the search below finds the same source
    // length each time.
    std::mt19937 gen(11);
    std::string pool(static_cast<size_t>(target), '\0');
    for (auto& c : pool) c = static_cast<char>(gen() & 0xFF);
    // The first guess at the source length is a little under eight ninths of the target. For
    // 3000000 that is 3000000*8/9 - 600 = 2666066 bytes.
    int64_t n = target * 8 / 9 - 600;
    for (int attempt = 0; attempt < 8; ++attempt) {
      WriteFile(Src("dados.bin"), pool.substr(0, static_cast<size_t>(n)));
      TDefinitionRecipe recipe = Recipe();
      recipe.options = kOptionsSingle;
      EXPECT_EQ(Backup(recipe), "");
      const auto length = static_cast<int64_t>(ReadFile(Out("COPIA.ZPV")).size());
      const int64_t gap = target - length;
      // A shortfall of 0 to 255 bytes is accepted and filled with that many 'n' characters of
      // Notes. A stream that is too long, or short by more, takes another attempt.
      if (gap >= 0 && gap <= 255) {
        recipe.notes = std::string(static_cast<size_t>(gap), 'n');
        return recipe;
      }
      // The source length moves by eight ninths of the gap minus 120, aiming at a shortfall in the
      // middle of the accepted window. A gap of 1120 adds 888 bytes.
      n += (gap - 120) * 8 / 9;
    }
    // After eight misses the test is marked failed, but a plain recipe is still returned so the
    // caller can go on.
    ADD_FAILURE() << "no stream of " << target << " bytes";
    return Recipe();
  }

  std::string Volume(const std::string& ext) { return ReadFile(Out("COPIA." + ext)); }
};

// Volumes of 1440 KB are 1474560 bytes each, so 3000000 bytes make two full volumes and a third of
// 3000000 - 2*1474560 = 50880 bytes.
TEST_F(VolumesTest, ThreeMillionBytesInVolumesOf1440KB) {
  TDefinitionRecipe recipe = StreamOfLength(3000000);
  ASSERT_EQ(Backup(recipe), "");
  ASSERT_EQ(ReadFile(Out("COPIA.ZPV")).size(), 3000000u);
  const std::string single = ReadFile(Out("COPIA.ZPV"));

  recipe.options = kOptionsFixed;
  recipe.vol_sizes = 1440;
  TRecordingView view;
  ASSERT_EQ(Backup(recipe, view), "");
  EXPECT_EQ(ListDir(Out()), (std::vector<std::string>{"COPIA.002", "COPIA.003", "COPIA.ZPC",
                                                      "COPIA.ZPM", "COPIA.ZPV"}));
  const std::string v1 = Volume("ZPV"), v2 = Volume("002"), v3 = Volume("003");
  EXPECT_EQ(v1.size(), 1474560u);
  EXPECT_EQ(v2.size(), 1474560u);
  EXPECT_EQ(v3.size(), 50880u);
  // The volume count is an int32 at offset 16 of volume 1, the same place the joined-stream patch
  // below rewrites.
  EXPECT_EQ(ReadInt32At(v1, 16), 3);
  EXPECT_TRUE(view.Called(T("Stage Geração de Volumes...")));
  EXPECT_TRUE(view.Called(T("Stage Actualização da Informação")));
  // Hard-disk volumes are written without asking for the next disk, so the view records no prompt.
  EXPECT_TRUE(view.prompts.empty()) << "no question for hard-disk volumes";
  EXPECT_EQ(view.stages.back(), "Terminado");

  // The joined volumes are the single-file stream, but for the volume count and the options.
  std::string expected = single;
  const TParsedArchive a = ParseArchive(single);
  // The options field sits 12 bytes before the end of the header as ParseArchive measures it.
  const size_t options_at = static_cast<size_t>(a.header_size) - 12;
  std::string patch;
  PutInt32(patch, 3);
  expected.replace(16, 4, patch);
  patch.clear();
  PutInt32(patch, kOptionsFixed);
  expected.replace(options_at, 4, patch);
  EXPECT_TRUE(v1 + v2 + v3 == expected);
  // No temporary of the volume run is left beside the archive.
  EXPECT_TRUE(Leftovers().empty());
}

// 8192 bytes are exactly two 4096-byte volumes. The run stops there with a count of 2 instead of
// writing an empty third volume.
TEST_F(VolumesTest, AnExactMultipleOfTheCapacityLeavesNoEmptyVolume) {
  TDefinitionRecipe recipe = StreamOfLength(2 * 4096);
  recipe.options = kOptionsFixed;
  recipe.vol_sizes = 4;
  ASSERT_EQ(Backup(recipe), "");
  EXPECT_EQ(ListDir(Out()),
            (std::vector<std::string>{"COPIA.002", "COPIA.ZPC", "COPIA.ZPM", "COPIA.ZPV"}));
  EXPECT_EQ(Volume("ZPV").size(), 4096u);
  EXPECT_EQ(Volume("002").size(), 4096u);
  EXPECT_EQ(ReadInt32At(Volume("ZPV"), 16), 2);
}

// Option 2+8 asks for volumes sized by free space. On a hard disk they take vol_sizes instead, so
// 10000 bytes split as 4096, 4096 and 1808.
TEST_F(VolumesTest, FreeSpaceVolumesOnAHardDiskUseTheVolumeSize) {
  TDefinitionRecipe recipe = StreamOfLength(10000);
  recipe.options = 2 + 8;
  recipe.vol_sizes = 4;
  ASSERT_EQ(Backup(recipe), "");
  EXPECT_EQ(Volume("ZPV").size(), 4096u);
  EXPECT_EQ(Volume("002").size(), 4096u);
  EXPECT_EQ(Volume("003").size(), 10000u - 8192u);
  EXPECT_EQ(ReadInt32At(Volume("ZPV"), 16), 3);
}

TEST_F(VolumesTest, AStreamThatFitsGivesOneVolumeCountedOne) {
  WriteFile(Src("a.txt"), "pequeno");
  TDefinitionRecipe recipe = Recipe();
  recipe.options = kOptionsFixed;
  ASSERT_EQ(Backup(recipe), "");
  EXPECT_EQ(ListDir(Out()), (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPM", "COPIA.ZPV"}));
  EXPECT_EQ(ReadInt32At(Volume("ZPV"), 16), 1);
  EXPECT_EQ(ParseArchive(Volume("ZPV")).entries.size(), 1u);
}

// Only creating a file whose name starts with the archive's "COPIA.~" temporary prefix fails. The
// run is refused, and the three volumes of the earlier run must come out byte for byte as they
// were.
TEST_F(VolumesTest, AFailedVolumeRunKeepsThePreviousVolumes) {
  TDefinitionRecipe recipe = StreamOfLength(10000);
  recipe.options = kOptionsFixed;
  recipe.vol_sizes = 4;
  ASSERT_EQ(Backup(recipe), "");
  const std::string old1 = Volume("ZPV"), old2 = Volume("002"), old3 = Volume("003");

  WriteFile(Src("mais.txt"), "mais um ficheiro");
  FaultPlan().fail_open_matching = Out("COPIA.~");
  FaultPlan().fail_creates_only = true;
  EXPECT_EQ(Backup(recipe), "File access denied");
  FaultPlan() = {};
  EXPECT_EQ(Volume("ZPV"), old1);
  EXPECT_EQ(Volume("002"), old2);
  EXPECT_EQ(Volume("003"), old3);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(VolumesTest, AFullDiskWhileCuttingLeavesNoPartialVolume) {
  TDefinitionRecipe recipe = StreamOfLength(10000);
  recipe.options = kOptionsFixed;
  recipe.vol_sizes = 4;
  // StreamOfLength left the single-file archive of its last attempt, and that file must survive
  // the failed volume run.
  const std::string old = Volume("ZPV");
  // Enough for the stream (catalogue, data) but not for all the volumes.
  FaultPlan().write_budget = 10000 + 5000;
  EXPECT_EQ(Backup(recipe), "Disk full");
  FaultPlan() = {};
  EXPECT_EQ(ListDir(Out()), (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPM", "COPIA.ZPV"}))
      << "the earlier single file";
  EXPECT_EQ(Volume("ZPV"), old);
  EXPECT_TRUE(Leftovers().empty());
}

// 1100 KB in volumes of 1 KB would need 1100 volumes, more than the 999 allowed. The run is
// refused with the old single file untouched and without reaching the "Terminado" stage.
TEST_F(VolumesTest, MoreThan999VolumesAreRefused) {
  TDefinitionRecipe recipe = StreamOfLength(1100 * 1024);
  recipe.options = kOptionsFixed;
  recipe.vol_sizes = 1;
  TRecordingView view;
  EXPECT_EQ(Backup(recipe, view),
            T("A cópia precisa de mais de 999 volumes: escolha volumes maiores."));
  EXPECT_EQ(ListDir(Out()), (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPM", "COPIA.ZPV"}));
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_NE(view.stages.back(), "Terminado");
}

// 6000 bytes fill two 4 KB volumes. Adding 4000 random bytes makes a third, so the run must create
// COPIA.003, where each case puts an obstacle.
TEST_F(VolumesTest, SomethingInTheWayOfALaterVolumeRefusesTheRunBeforeAnyRename) {
  TDefinitionRecipe recipe = StreamOfLength(6000);
  recipe.options = kOptionsFixed;
  recipe.vol_sizes = 4;
  ASSERT_EQ(Backup(recipe), "");
  const std::string old1 = Volume("ZPV"), old2 = Volume("002");
  std::mt19937 gen(3);
  std::string more(4000, '\0');
  for (auto& c : more) c = static_cast<char>(gen() & 0xFF);
  WriteFile(Src("mais.bin"), more);  // now three volumes
  const struct {
    const char* what;
    std::function<void()> put;
    std::string says;
  } cases[] = {
      {"a directory", [this] { std::filesystem::create_directory(Out("COPIA.003")); },
       T("Há uma pasta com o nome de um volume da cópia: ") + Out("COPIA.003")},
      {"a FIFO", [this] { ASSERT_EQ(::mkfifo(Out("COPIA.003").c_str(), 0600), 0); },
       T("não é um ficheiro com o nome de um volume da cópia: ") + Out("COPIA.003")},
  };
  // Each obstacle is removed at the end of its case, so the next case meets only its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.put();
    const std::string error = Backup(recipe);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(Volume("ZPV"), old1) << "the old archive is whole";
    EXPECT_EQ(Volume("002"), old2);
    EXPECT_TRUE(Leftovers().empty());
    std::filesystem::remove(Out("COPIA.003"));
  }
  // The read-only case runs only without root, since root can write any file. The protected file
  // must be left with its own contents.
  if (::geteuid() != 0) {  // root may write any file
    WriteFile(Out("COPIA.003"), "protegido");
    std::filesystem::permissions(Out("COPIA.003"), std::filesystem::perms::owner_read);
    EXPECT_NE(Backup(recipe).find(T("está protegido contra escrita")), std::string::npos);
    EXPECT_EQ(Volume("ZPV"), old1);
    EXPECT_EQ(Volume("003"), "protegido");
  }
}

// The fake archive is a 16-byte header start followed by a volume count of 3 at offset 16. Only
// COPIA.002 and COPIA.003 lie within that count.
TEST_F(VolumesTest, OnlyTheVolumesTheReplacedArchiveCountedAreRemoved) {
  WriteFile(Src("a.txt"), "a");
  // The replaced archive's header counts 3 volumes; COPIA.005 and OUTRA.002 are none of its.
  std::string head("ZDFK0102COPIA\0\0\0", 16);
  PutInt32(head, 3);
  WriteFile(Out("COPIA.ZPV"), head + std::string(40, 'x'));
  // COPIA.005 lies beyond the count and OUTRA.002 has another label, so both must survive the run.
  for (const char* name : {"COPIA.002", "COPIA.003", "COPIA.005", "OUTRA.002"}) {
    WriteFile(Out(name), "old");
  }
  ASSERT_EQ(Backup(Recipe()), "");
  EXPECT_EQ(ListDir(Out()), (std::vector<std::string>{"COPIA.005", "COPIA.ZPC", "COPIA.ZPM",
                                                      "COPIA.ZPV", "OUTRA.002"}));

  // A COPIA.002 beside something that is no archive was not written by this program.
  WriteFile(Out("COPIA.ZPV"), "um ficheiro qualquer");
  WriteFile(Out("COPIA.002"), "do utilizador");
  ASSERT_EQ(Backup(Recipe()), "");
  EXPECT_EQ(ReadFile(Out("COPIA.002")), "do utilizador");
}

}  // namespace
}  // namespace salvor::test
