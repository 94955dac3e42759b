// A tree that version 102 cannot hold, through salvor-cli: backed up as version 103 (and said so),
// listed, verified and restored under --target with the same names, bytes, times, permission bits
// and empty directories. Without those names the same tree still gives a version-102 archive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Uses lstat and keeps the setuid, setgid and sticky bits too. Returns -1 on failure, which never
// equals a tested mode.
int ModeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// Follows links and keeps whole seconds only, matching the whole-second times the tree is given.
int64_t MTimeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtime);
}

// time sets both the access and the modification time of the file.
struct TTreeFile {
  std::string relative;  // below src/
  std::string content;
  int mode;
  int64_t time;
};

class ExtendedCliTest : public TBackupTest {
 protected:
  // Writes the files (mode and time set) and the empty directory src/sub/vazio.
  void MakeTree(const std::vector<TTreeFile>& files) {
    for (const auto& f : files) {
      const std::string path = Src(f.relative);
      WriteFile(path, f.content);
      // chmod runs after the file is written, so the umask does not change the expected bits. A
      // failed ASSERT leaves only MakeTree, not the test.
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(f.mode)), 0);
      const struct utimbuf times = {static_cast<time_t>(f.time), static_cast<time_t>(f.time)};
      ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }
    // The empty directory is made after the files and holds nothing, so it adds no files to the
    // tree.
    std::filesystem::create_directories(Src("sub/vazio"));
  }
  TDefinitionRecipe RecursiveRecipe() const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections[0].recurse = -1;
    return recipe;
  }
  // Every call rewrites the definition before running, so each run uses the current recipe.
  TRunResult Backup() {
    WriteDefinition(DefinitionFile(), RecursiveRecipe());
    return RunCli({"backup", DefinitionFile()});
  }
};

// The times are distinct and privado.txt has no group read bit, which the second test adds.
const std::vector<TTreeFile> kPlainFiles = {
    {"privado.txt", "segredo\n", 0600, 1500000000},
    {"correr.sh", "#!/bin/sh\necho ola\n", 0755, 1600000000},
    {"sub/dados.bin", std::string(5000, 'd') + "fim", 0644, 1400000000},
};

TEST_F(ExtendedCliTest, TreeBeyondVersion102RoundTripsAsVersion103) {
  std::vector<TTreeFile> files = kPlainFiles;
  // A section path of more than 255 bytes (no single name on disk can be that long).
  files.push_back({std::string(200, 'L') + "/" + std::string(100, 'M') + "/longo.txt",
                   "caminho comprido", 0640, 1300000000});
  // Backslashes and a drive-like colon are ordinary characters in POSIX names, so these are single
  // files, not separators.
  files.push_back({"barra\\invertida.txt", "barra", 0644, 1300000001});
  files.push_back({"C:unidade.txt", "unidade", 0644, 1300000002});
  files.push_back({"sub/a\\b/dentro.txt", "pasta com barra", 0600, 1300000003});
  // Names that Windows-1252 cannot hold.
  files.push_back({"Főtanúsítvány.pem", "certificado", 0644, 1300000004});
  files.push_back({"写真.jpg", std::string(3000, 'j'), 0644, 1300000005});
  files.push_back({"😀.txt", "sorriso", 0600, 1300000006});
  files.push_back({"Фото/один.txt", "um", 0644, 1300000007});
  files.push_back({"Фото/два.bin", std::string(40000, 'b'), 0755, 1300000008});
  MakeTree(files);

  const TRunResult backup = Backup();
  ASSERT_EQ(backup.exit_code, 0) << backup.err;
  // The run reports on stderr that it used the newer format.
  EXPECT_TRUE(Has(backup.err, "formato Compatível, versão recente: ")) << backup.err;
  const std::string archive = Out("COPIA.ZPV");
  // The first eight bytes carry the format and its version.
  EXPECT_EQ(ReadFile(archive).substr(0, 8), "ZDFK0103");

  const TRunResult list = RunCli({"list", archive, "--json"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  EXPECT_TRUE(Has(list.out, "\"version\": 103,")) << list.out.substr(0, 200);
  const TRunResult verify = RunCli({"verify", archive});
  EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;

  const std::string target = root_ / "alvo";
  const TRunResult restore = RunCli({"restore", archive, "--target", target});
  ASSERT_EQ(restore.exit_code, 0) << restore.err;
  // Restore rebuilds the full source path beneath --target, so the source directory is appended to
  // target.
  const std::string restored = target + Src();
  for (const auto& f : files) {
    // The trace is cut to 40 bytes so that the 311-byte path does not flood the output.
    SCOPED_TRACE(f.relative.substr(0, 40));
    EXPECT_EQ(ReadFile(restored + "/" + f.relative), f.content);
    // ModeOf masks with 07777, so the result compares directly with the octal modes given.
    EXPECT_EQ(ModeOf(restored + "/" + f.relative), f.mode);
    EXPECT_EQ(MTimeOf(restored + "/" + f.relative), f.time);
  }
  EXPECT_TRUE(std::filesystem::is_directory(restored + "/sub/vazio"));
  EXPECT_EQ(FilesBelow(restored).size(), files.size());
}

TEST_F(ExtendedCliTest, SameTreeWithoutThoseNamesIsVersion102) {
  // Without private files too: one that group and others cannot read is written as 103.
  std::vector<TTreeFile> files = kPlainFiles;
  // Adding group read turns 0600 into 0640 and leaves 0755 and 0644 unchanged.
  for (TTreeFile& f : files) f.mode |= 040;
  MakeTree(files);
  const TRunResult backup = Backup();
  ASSERT_EQ(backup.exit_code, 0) << backup.err;
  EXPECT_FALSE(Has(backup.err, "versão recente")) << backup.err;
  const std::string bytes = ReadFile(Out("COPIA.ZPV"));
  EXPECT_EQ(bytes.substr(0, 8), "ZDFK0102");
  // The version is checked at both the start and the end of the archive.
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "ZDFK0102");
  const TRunResult list = RunCli({"list", Out("COPIA.ZPV"), "--json"});
  EXPECT_TRUE(Has(list.out, "\"version\": 102,")) << list.out.substr(0, 200);
}

TEST_F(ExtendedCliTest, HiddenFoldersNotEnteredAreNamedInTheLastLine) {
  const struct {
    int32_t hidden;
    std::string last_line;  // "" when the run names no hidden folder
  } cases[] = {
      {0, "2 pastas ocultas não entradas: .config, .ssh"},
      {1, ""},
  };
  // Both cases write the same three files into one source tree, so only the hidden setting differs
  // between them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hidden);
    WriteFile(Src("a.txt"), "a");
    WriteFile(Src(".config/app.ini"), "[app]");
    WriteFile(Src(".ssh/config"), "Host *");
    TDefinitionRecipe recipe = RecursiveRecipe();
    recipe.hidden = c.hidden;
    WriteDefinition(DefinitionFile(), recipe);
    const TRunResult backup = RunCli({"backup", DefinitionFile()});
    ASSERT_EQ(backup.exit_code, 0) << backup.err;
    std::string err = backup.err;
    while (!err.empty() && err.back() == '\n') err.pop_back();
    // With a single line, rfind returns npos and npos + 1 wraps to 0, so the whole text is taken.
    const std::string last = err.substr(err.rfind('\n') + 1);
    if (c.last_line.empty()) {
      // When no folder is named, the word must be absent from the whole of stderr, not only from
      // its last line.
      EXPECT_FALSE(Has(backup.err, "ocultas")) << backup.err;
    } else {
      EXPECT_EQ(last, c.last_line) << backup.err;
    }
  }
}

}  // namespace
}  // namespace salvor::test
