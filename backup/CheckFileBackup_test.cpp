// The check file a backup writes beside its archive: what it records is what the archive's
// files and the backed-up files hold.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "integrity/CheckFile.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

// Each backup stores three files: 300000 random bytes, a 5003-byte text and an empty file.
class CheckFileBackupTest : public TBackupTest {
 protected:
  void SetUp() override {
    TBackupTest::SetUp();
    std::mt19937 random(3);
    std::string noise(300000, '\0');
    // Random bytes do not compress, so at 100 KB per volume the archive spans the four volumes the
    // second case expects.
    for (auto& c : noise) c = static_cast<char>(random());
    WriteFile(Src("ruido.bin"), noise);
    WriteFile(Src("texto.txt"), std::string(5000, 'a') + "fim");
    // The empty file still gets an entry, which makes three entries.
    WriteFile(Src("vazio.txt"), "");
  }
};

TEST_F(CheckFileBackupTest, RecordsEveryVolumeAndEveryFileAsWritten) {
  struct Case {
    const char* what;
    int32_t options, vol_sizes;
    std::vector<std::string> volumes;
  };
  const Case cases[] = {
      {"single file", 2 + 4, 1440, {"COPIA.ZPV"}},
      {"volumes of 100 KB", 2 + 16, 100, {"COPIA.ZPV", "COPIA.002", "COPIA.003", "COPIA.004"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDefinitionRecipe recipe = Recipe();
    recipe.options = c.options;
    recipe.vol_sizes = c.vol_sizes;
    ASSERT_EQ(Backup(recipe), "");
    const TCheckData data = ReadCheckFile(Out("COPIA.ZPC"));
    EXPECT_EQ(data.identity, ReadArchiveIdentity(Out("COPIA.ZPV")));
    ASSERT_EQ(data.volumes.size(), c.volumes.size());
    for (size_t k = 0; k < c.volumes.size(); ++k) {
      int64_t length = 0;
      // Each volume's digest and length are computed again from the file on disk and must match
      // the check file's record.
      EXPECT_EQ(data.volumes[k].digest, VolumeFileDigest(Out(c.volumes[k]), &length)) << k;
      EXPECT_EQ(data.volumes[k].length, length) << k;
    }
    ASSERT_EQ(data.entries.size(), 3u);
    for (const TEntryCheck& entry : data.entries) {
      EXPECT_EQ(entry.section, 0);
      const std::string content = ReadFile(Src(entry.name));
      // Each entry's content digest is compared with a fresh digest of the source file it names.
      EXPECT_EQ(entry.content, DigestOf(content.data(), content.size())) << entry.name;
    }
  }
}

}  // namespace
}  // namespace salvor::test
