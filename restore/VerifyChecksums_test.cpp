// A verification with the archive's check file: every damaged byte is found and named, by its
// volume and, inside an entry, by its file; a check file that cannot be trusted is reported.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "integrity/CheckFile.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

class VerifyChecksumsTest : public TBackupTest {
 protected:
  // Three sources: 40000 random bytes from a fixed seed, a 900-line text and an empty file. Their
  // count is the files_checked of an intact archive.
  void SetUp() override {
    TBackupTest::SetUp();
    std::mt19937 random(8);
    std::string noise(40000, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    WriteFile(Src("ruido.bin"), noise);
    std::string text;
    for (int i = 0; i < 900; ++i) text += "linha " + std::to_string(i) + " do texto\n";
    WriteFile(Src("texto.txt"), text);
    WriteFile(Src("vazio.txt"), "");
  }

  TVerifyReport Verify(const std::string& first, bool quick = false) {
    TRestoreRecorder view;
    // The recorder serves only as the view; quick asks for the volume checks alone.
    return TArchiveVerifier(view).Verify(first, nullptr, nullptr, quick);
  }

  // A problem matches when any of its lines contains the text anywhere.
  static bool Mentions(const TVerifyReport& report, const std::string& text) {
    for (const auto& line : report.problems) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  static void FlipBit(const std::string& name, int64_t bit) {
    std::string bytes = ReadFile(name);
    // The bit index is split into a byte and a bit within it: bit 100 flips mask 1 << 4 in byte
    // 12.
    bytes[static_cast<size_t>(bit / 8)] ^= static_cast<char>(1 << (bit % 8));
    WriteFile(name, bytes);
  }
};

TEST_F(VerifyChecksumsTest, AnIntactArchiveWithItsCheckFilePasses) {
  ASSERT_EQ(Backup(Recipe()), "");
  const TVerifyReport report = Verify(Out("COPIA.ZPV"));
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_TRUE(report.checksums);
  EXPECT_TRUE(report.structure_only.empty());
  EXPECT_EQ(report.files_checked, 3);
}

TEST_F(VerifyChecksumsTest, EveryFlippedBitIsFoundAndNamed) {
  ASSERT_EQ(Backup(Recipe()), "");
  const std::string original = ReadFile(Out("COPIA.ZPV"));
  const TParsedArchive parsed = ParseArchive(original);
  std::mt19937_64 random(23);
  // Each of the 80 rounds starts again from the intact archive, so there is only ever one flipped
  // bit.
  for (int round = 0; round < 80; ++round) {
    WriteFile(Out("COPIA.ZPV"), original);
    const int64_t bit = static_cast<int64_t>(random() % (original.size() * 8));
    const int64_t at = bit / 8;
    SCOPED_TRACE("byte " + std::to_string(at));
    FlipBit(Out("COPIA.ZPV"), bit);
    const TVerifyReport report = Verify(Out("COPIA.ZPV"));
    // "Volume 1 (...) danificado", or a header that no longer matches its check file's.
    EXPECT_TRUE(Mentions(report, "olume 1")) << report.problems.size();
    for (size_t e = 0; e < parsed.entries.size(); ++e) {
      const TParsedEntry& entry = parsed.entries[e];
      // An entry runs up to the next entry's offset. The last one is taken to end 8 bytes before
      // the end of the volume, so a flip in those last 8 bytes only needs the volume to be named.
      const int64_t end = e + 1 < parsed.entries.size()
                              ? parsed.entries[e + 1].offset
                              : static_cast<int64_t>(original.size()) - 8;
      if (at >= entry.offset && at < end) {
        // The file is named in quotes; the quotes keep a short name from matching inside other
        // text.
        EXPECT_TRUE(Mentions(report, "'" + entry.name + "'")) << entry.name;
      }
    }
  }
}

TEST_F(VerifyChecksumsTest, ADamagedVolumeIsNamedAndQuickChecksOnlyVolumes) {
  TDefinitionRecipe recipe = Recipe();
  recipe.options = 2 + 16;
  recipe.vol_sizes = 8;
  ASSERT_EQ(Backup(recipe), "");
  ASSERT_TRUE(FileExists(Out("COPIA.003")));
  // Flips one bit in byte 12 of the third volume.
  FlipBit(Out("COPIA.003"), 100);
  const TVerifyReport quick = Verify(Out("COPIA.ZPV"), true);
  ASSERT_EQ(quick.problems.size(), 1u);
  EXPECT_NE(quick.problems[0].find("Volume 3"), std::string::npos) << quick.problems[0];
  // The quick check names the volume but checks no files.
  EXPECT_EQ(quick.files_checked, 0);
  const TVerifyReport full = Verify(Out("COPIA.ZPV"));
  // In the full check, the volume problems are listed before any file problems.
  EXPECT_NE(full.problems.at(0).find("Volume 3"), std::string::npos) << "volumes come first";
}

TEST_F(VerifyChecksumsTest, WithoutATrustedCheckFileOnlyTheStructureIsChecked) {
  ASSERT_EQ(Backup(Recipe()), "");
  // Keeps the check file of the first backup; after another source file is added, the second
  // backup produces a check file of its own.
  const std::string check = ReadFile(Out("COPIA.ZPC"));
  WriteFile(Src("outro.txt"), "mais um");
  ASSERT_EQ(Backup(Recipe()), "");
  const std::string current = ReadFile(Out("COPIA.ZPC"));
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;  // "" for none
  };
  const Case cases[] = {
      {"missing", "", ""},
      {"empty", "", T("está vazio")},
      {"truncated", current.substr(0, current.size() / 2), T("danificado")},
      {"another archive's", check, T("não pertence")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed before each case, so the "missing" case really finds none and the others start from
    // nothing.
    std::remove(Out("COPIA.ZPC").c_str());
    if (std::string(c.what) != "missing") WriteFile(Out("COPIA.ZPC"), c.bytes);
    const TVerifyReport report = Verify(Out("COPIA.ZPV"));
    EXPECT_FALSE(report.checksums);
    EXPECT_NE(report.structure_only.find(T("só a estrutura")), std::string::npos);
    // A missing check file only switches to a structure-only check, with no problem reported. Each
    // of the other cases gives one problem that names COPIA.ZPC.
    if (c.problem.empty()) {
      EXPECT_TRUE(report.problems.empty());
    } else {
      ASSERT_EQ(report.problems.size(), 1u);
      EXPECT_NE(report.problems[0].find(c.problem), std::string::npos) << report.problems[0];
      EXPECT_NE(report.problems[0].find("COPIA.ZPC"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace salvor::test
