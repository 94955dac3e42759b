// Names that the archive cannot hold: the backup leaves them out, says which, and goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup/TBackupEngine.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

// Writes a file under a name given as the operating system's (UTF-8) bytes.
void WriteOsFile(const std::string& os_path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(os_path).parent_path());
  std::ofstream(os_path, std::ios::binary) << bytes;
}

class LeftOutTest : public TBackupTest {};

TEST_F(LeftOutTest, NamesTheArchiveCannotHoldAreLeftOutWithAWarning) {
  const struct {
    const char* what;
    std::vector<std::string> os_files;  // below src/, as UTF-8 bytes
    TSectionSpec section;               // path filled in below
    std::vector<std::string> warned;    // below src/, "?" for what cannot be shown
    int32_t stored;
  } cases[] = {
      {"a file met by the mask", {"a.txt", "F\xC5\x91tan\xC3\xBAs\xC3\xADtv\xC3\xA1ny.pem"},
       {"", "*.*", "", 0}, {"F?tanúsítvány.pem"}, 1},
      {"a file its mask does not meet", {"a.txt", "\xE5\x86\x99\xE7\x9C\x9F.jpg"},
       {"", "*.txt", "", 0}, {}, 1},
      {"an excluded file", {"a.txt", "\xE5\x86\x99\xE7\x9C\x9F.jpg"}, {"", "*.*", "*.jpg", 0}, {}, 1},
      {"a directory met by the walk", {"a.txt", "\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE/b.txt", "sub/c.txt"},
       {"", "*.txt", "", -1}, {"????" "/"}, 2},
      {"a directory not walked into", {"a.txt", "\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE/b.txt"},
       {"", "*.*", "", 0}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Src());
    std::filesystem::create_directories(Src());
    for (const std::string& file : c.os_files) WriteOsFile(Src() + "/" + file, "dados");
    TDefinitionRecipe recipe = Recipe();
    recipe.sections = {c.section};
    recipe.sections[0].path = Src();
    TRecordingView view;
    WriteDefinition(DefinitionFile(), recipe);
    TBackupEngine engine(view);
    ASSERT_EQ(RunDefinitionFile(engine), "");
    EXPECT_TRUE(std::filesystem::exists(Out("COPIA.ZPV")));
    ASSERT_NE(engine.Definition(), nullptr);
    EXPECT_EQ(engine.Definition()->TotalFiles, c.stored);
    std::vector<std::string> expected;
    for (const std::string& name : c.warned) {
      expected.push_back(T("deixado de fora, nome que o arquivo não guarda: ") + Src() + "/" +
                         T(name));
    }
    EXPECT_EQ(view.warnings, expected);
  }
}

}  // namespace
}  // namespace salvor::test
