// The full format keeps what a Linux tree holds: symbolic links as links (to files, to folders,
// dangling), hard links as one file under several names, private folders; a home backed up with
// Hidden=1 comes back identical.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <random>
#include <string>

#include "archive/ArchiveFormat.h"
#include "platform/IniFile.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/TestArchive.h"
#include "tests/support/TreeListing.h"

namespace salvor::test {
namespace {

class FullLinksTest : public TBackupTest {
 protected:
  void SetUp() override {
    TBackupTest::SetUp();
    old_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(old_umask_);
    TBackupTest::TearDown();
  }
  void Put(const std::string& relative, const std::string& bytes, int mode = 0644) {
    WriteFile(Src(relative), bytes);
    ASSERT_EQ(::chmod(Src(relative).c_str(), static_cast<mode_t>(mode)), 0);
    Stamp(relative);
  }
  void Link(const std::string& target, const std::string& relative) {
    ASSERT_EQ(::symlink(target.c_str(), Src(relative).c_str()), 0) << relative;
  }
  // A fixed last write, so that a restored time can be told from a new one.
  void Stamp(const std::string& relative, int64_t time = 1500000000) {
    const struct timespec times[2] = {{static_cast<time_t>(time), 0},
                                      {static_cast<time_t>(time), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Src(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  // Backs up src/ recursively in the full format, with the walk keys given.
  void BackupFull(int32_t hidden, const std::string& skip, TRecordingView& view) {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections = {{Src(), "*.*", "", -1}};
    recipe.hidden = hidden;
    recipe.skip_dirs = skip;
    WriteDefinition(DefinitionFile(), recipe);
    TIniFile ini(DefinitionFile());
    ini.WriteString("Info", "Format", "full");
    ini.Commit();
    TBackupEngine engine(view);
    ASSERT_EQ(RunDefinitionFile(engine), "");
  }
  // Restores the archive below target (--target) and returns the restored copy of src/.
  std::string RestoreBelow(const std::string& target, TRestoreRecorder& view) {
    TRestoreEngine engine(view);
    EXPECT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
    engine.SetTarget(target);
    engine.Execute();
    return target + Src();
  }
  mode_t old_umask_ = 022;
};

TEST_F(FullLinksTest, LinksHardLinksAndPrivateFoldersComeBackAsTheyWere) {
  ASSERT_TRUE(std::filesystem::create_directories(Src("privada/dentro")));
  ASSERT_TRUE(std::filesystem::create_directories(Src("pasta")));
  Put("privada/dentro/chave", "segredo", 0600);
  Put("pasta/a.txt", "conteúdo partilhado");
  ASSERT_EQ(::link(Src("pasta/a.txt").c_str(), Src("pasta/b.txt").c_str()), 0);
  ASSERT_EQ(::link(Src("pasta/a.txt").c_str(), Src("privada/c.txt").c_str()), 0);
  Link("pasta/a.txt", "para-ficheiro");
  Link("pasta", "para-pasta");
  Link(Src("pasta"), "absoluta");
  Link("nao/existe", "quebrada");
  Link("../../fora", "pasta/acima");
  for (const char* link : {"para-ficheiro", "para-pasta", "absoluta", "quebrada", "pasta/acima"}) {
    Stamp(link, 1400000000);
  }
  ASSERT_EQ(::chmod(Src("privada").c_str(), 0710), 0);
  Stamp("privada/dentro");
  Stamp("privada");
  Stamp("pasta");
  const auto original = TreeListing(Src());

  TRecordingView view;
  BackupFull(0, "", view);
  for (const std::string& warning : view.warnings) ADD_FAILURE() << warning;
  // Every link is an entry of its own; the file under three names is stored once.
  int links = 0, hard = 0, contents = 0;
  {
    TRestoreRecorder quiet;
    TRestoreEngine reader(quiet);
    ASSERT_TRUE(reader.OpenArchive(Out("COPIA.ZPV"), rmRestore));
    for (const auto& section : reader.Catalogue().Sections) {
      for (int32_t j = 0; j < section->FileCount; ++j) {
        const uint8_t kind = section->GetFile(j).Compressed;
        links += kind == kSymbolicLink;
        hard += kind == kHardLink;
        contents += kind <= kStoredRaw;
      }
    }
  }
  EXPECT_EQ(links, 5);
  EXPECT_EQ(hard, 2);
  EXPECT_EQ(contents, 2);

  TRestoreRecorder restore_view;
  const std::string copy = RestoreBelow(root_ / "alvo", restore_view);
  ASSERT_EQ(restore_view.FinalStage(), "Terminado") << (restore_view.errors.empty() ? "" : restore_view.errors[0]);
  const auto restored = TreeListing(copy);
  EXPECT_EQ(restored, original);
  // The absolute link keeps its text and so points outside the restored tree, as the summary says.
  EXPECT_EQ(std::filesystem::read_symlink(copy + "/absoluta").string(), Src("pasta"));
  ASSERT_EQ(restore_view.summaries.size(), 1u);
  EXPECT_NE(restore_view.summaries[0].find("2 ligações simbólicas apontam para fora da árvore reposta"),
            std::string::npos)
      << restore_view.summaries[0];

  TRestoreRecorder verify_view;
  TArchiveVerifier verifier(verify_view);
  const TVerifyReport report = verifier.Verify(Out("COPIA.ZPV"));
  EXPECT_TRUE(report.problems.empty()) << report.problems[0];
  EXPECT_EQ(report.files_checked, 9);
}

// An old disk's Latin-1 names: links under them are stored with their exact bytes, as files are,
// and come back under the same bytes.
TEST_F(FullLinksTest, LinksWhoseNamesAreNotUtf8BackUpAndComeBackByteForByte) {
  ASSERT_TRUE(std::filesystem::create_directories(Src("pasta")));
  Put("pasta/nome\xE9.txt", "conteúdo");
  ASSERT_EQ(::link(Src("pasta/nome\xE9.txt").c_str(), Src("pasta/dura\xE7\xE3o").c_str()), 0);
  Link("nome\xE9.txt", "pasta/liga\xE7\xE3o");
  Link("pasta/dura\xE7\xE3o", "caf\xE9");
  Stamp("pasta/liga\xE7\xE3o", 1400000000);
  Stamp("caf\xE9", 1400000000);
  Stamp("pasta");
  const auto original = TreeListing(Src());

  TRecordingView view;
  BackupFull(0, "", view);
  for (const std::string& warning : view.warnings) ADD_FAILURE() << warning;
  TRestoreRecorder restore_view;
  const std::string copy = RestoreBelow(root_ / "alvo", restore_view);
  ASSERT_EQ(restore_view.FinalStage(), "Terminado")
      << (restore_view.errors.empty() ? "" : restore_view.errors[0]);
  EXPECT_EQ(TreeListing(copy), original);
  EXPECT_EQ(std::filesystem::read_symlink(copy + "/caf\xE9").string(), "pasta/dura\xE7\xE3o");
  struct stat first {}, second {};
  ASSERT_EQ(::lstat((copy + "/pasta/nome\xE9.txt").c_str(), &first), 0);
  ASSERT_EQ(::lstat((copy + "/pasta/dura\xE7\xE3o").c_str(), &second), 0);
  EXPECT_EQ(first.st_ino, second.st_ino);
}

// Bytes that no codec shrinks.
std::string Noise(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
  return bytes;
}

TEST_F(FullLinksTest, AHomeBacksUpWithHiddenFoldersAndRestoresIdentical) {
  for (const char* dir : {".config/app", ".ssh", ".cache/thumbs", "Documentos", "vazia"}) {
    ASSERT_TRUE(std::filesystem::create_directories(Src(dir)));
  }
  Put(".bashrc", "alias ll='ls -l'\n");
  Put(".config/app/settings.ini", "[geral]\ntema=escuro\n");
  Put(".ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n", 0600);
  Put(".ssh/config", "Host *\n", 0600);
  Put(".cache/thumbs/x.png", Noise(5000, 1));
  Put("Documentos/carta.txt", std::string(20000, 'x'));
  Put("Documentos/video.bin", Noise(1 << 20, 7));
  Put("bin-script", "#!/bin/sh\necho ola\n", 0755);
  Link("Documentos/carta.txt", "carta");
  Link("Documentos", "docs");
  Link(".config/app/settings.ini", ".settings");
  ASSERT_EQ(::chmod(Src(".ssh").c_str(), 0700), 0);
  for (const char* dir : {".config/app", ".config", ".ssh", "Documentos", "vazia"}) Stamp(dir);
  auto original = TreeListing(Src());
  for (auto it = original.begin(); it != original.end();) {
    it = it->first.rfind("/.cache", 0) == 0 ? original.erase(it) : std::next(it);
  }

  TRecordingView view;
  BackupFull(1, ".cache", view);
  for (const std::string& warning : view.warnings) ADD_FAILURE() << warning;
  TRestoreRecorder restore_view;
  const std::string copy = RestoreBelow(root_ / "alvo", restore_view);
  ASSERT_EQ(restore_view.FinalStage(), "Terminado")
      << (restore_view.errors.empty() ? "" : restore_view.errors[0]);
  EXPECT_EQ(TreeListing(copy), original);
}

}  // namespace
}  // namespace salvor::test
