// A Linux home backed up: hidden folders (left out and reported, or entered with Hidden=1),
// SkipDirs, dangling links named, private files written as 103 and restored with their bits,
// and the notice about the permission bits the archive cannot keep.
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/TBackupEngine.h"
#include "platform/DosTime.h"
#include "restore/TRestoreEngine.h"
#include "routines/Translate.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/RestoredTree.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

using Strings = std::vector<std::string>;

class LinuxHomeTest : public TUmaskBackupTest {
 protected:
  void Put(const std::string& relative, const std::string& bytes, int64_t time = 1500000000) {
    WriteFile(Src(relative), bytes);
    const struct utimbuf times = {static_cast<time_t>(time), static_cast<time_t>(time)};
    ASSERT_EQ(::utime(Src(relative).c_str(), &times), 0);
  }
  // notes.txt in the home itself, hidden folders and a cache below it.
  void Home() {
    Put("notes.txt", "notas do dia");
    Put(".profile", "PATH=$PATH");
    Put(".config/app.ini", "[app]");
    Put(".local/share/mail.db", "correio");
    Put(".ssh/config", "Host *");
    Put(".cache/big.bin", std::string(5000, 'c'));
  }
  TDefinitionRecipe HomeRecipe(int32_t hidden, const std::string& skip) const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections = {{Src(), "*.*", "", -1}};
    recipe.hidden = hidden;
    recipe.skip_dirs = skip;
    return recipe;
  }
  Strings SectionPaths(const std::string& archive) const {
    Strings paths;
    for (const auto& s : ParseArchive(ReadFile(archive)).sections) {
      paths.push_back(s.path.substr(Src().size()));
    }
    return paths;
  }
  static std::string LastLine(const TRecordingView& view) {
    if (view.summaries.empty()) return "";
    const std::string& summary = view.summaries.back();
    return summary.substr(summary.rfind('\n') + 1);
  }
};

TEST_F(LinuxHomeTest, WithoutTheKeysTheArchiveIsTheDescribed102AndHiddenFoldersAreReported) {
  Home();
  TRecordingView view;
  ASSERT_EQ(Backup(HomeRecipe(0, ""), view), "");
  TTestArchive expected;
  expected.label = "COPIA";
  expected.title = "Teste";
  expected.author = "Autor";
  expected.notes = "";
  expected.date = 37622;
  TTestSection section(Src());
  for (const char* name : {".profile", "notes.txt"}) {
    TTestFile file(name, ReadFile(Src(name)));
    file.time = DosTimeFromUnix(1500000000);
    if (name[0] == '.') file.attr |= 2;  // a hidden file, as the search reports it
    section.files.push_back(file);
  }
  expected.sections = {section};
  EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), expected.Bytes());
  EXPECT_EQ(view.versions, Strings{"102"});
  EXPECT_EQ(LastLine(view), "4 pastas ocultas não entradas: .cache, .config, .local, .ssh");
  EXPECT_TRUE(view.warnings.empty()) << view.warnings[0];
}

TEST_F(LinuxHomeTest, HiddenAndSkipDirsChooseTheFoldersBackedUp) {
  Home();
  const struct {
    int32_t hidden;
    std::string skip;
    Strings sections;
    std::string last_line;
  } cases[] = {
      {1, "", {"", "/.cache", "/.config", "/.local", "/.local/share", "/.ssh"}, ""},
      {1, ".cache;Trash;.thumbnails", {"", "/.config", "/.local", "/.local/share", "/.ssh"}, ""},
      {0, ".cache", {""}, "3 pastas ocultas não entradas: .config, .local, .ssh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skip);
    TRecordingView view;
    ASSERT_EQ(Backup(HomeRecipe(c.hidden, c.skip), view), "");
    EXPECT_EQ(SectionPaths(Out("COPIA.ZPV")), c.sections);
    if (c.last_line.empty()) {
      EXPECT_EQ(LastLine(view).find("ocult"), std::string::npos) << LastLine(view);
    } else {
      EXPECT_EQ(LastLine(view), c.last_line);
    }
  }
}

TEST_F(LinuxHomeTest, DanglingLinkIsNamedInTheWarnings) {
  Put("a.txt", "dados");
  ASSERT_EQ(::symlink("nao-existe", Src("quebrada").c_str()), 0);
  ASSERT_EQ(::symlink("a.txt", Src("boa").c_str()), 0);
  TRecordingView view;
  ASSERT_EQ(Backup(Recipe(), view), "");
  EXPECT_EQ(view.warnings,
            (Strings{"deixado de fora, ligação simbólica quebrada (o destino não existe): " +
                         Src("quebrada"),
                     "1 ligação simbólica guardada como o ficheiro para que aponta; o formato "
                     "Completo guarda-as como ligações"}));
  EXPECT_EQ(LastLine(view), "1 item deixado de fora.");
}

// What a run would say again at every run is said once per definition: again when the tree or
// the definition changes what there is to say, never after a run that says the same. The run's
// last line counts what was left out every time.
TEST_F(LinuxHomeTest, RepeatedWarningsAreShownOncePerDefinition) {
  const std::string modes =
      "o formato Compatível não guarda as permissões de 1 ficheiro executável; o formato "
      "Completo guarda-as";
  const std::string one_link =
      "1 ligação simbólica guardada como o ficheiro para que aponta; o formato Completo guarda-as "
      "como ligações";
  const std::string two_links =
      "2 ligações simbólicas guardadas como os ficheiros para que apontam; o formato Completo "
      "guarda-as como ligações";
  const std::string dangling =
      "deixado de fora, ligação simbólica quebrada (o destino não existe): " + Src("quebrada");
  struct TStep {
    const char* what;
    std::function<void()> change;
    std::string format;
    Strings warnings;
    const char* last_line;
  };
  const TStep steps[] = {
      {"first run", [] {}, "auto", {dangling, modes, one_link}, "1 item deixado de fora."},
      {"the same again", [] {}, "auto", {}, "1 item deixado de fora."},
      {"another link", [&] { ASSERT_EQ(::symlink("b.txt", Src("outra").c_str()), 0); }, "auto",
       {two_links}, "1 item deixado de fora."},
      {"the full format keeps them all", [] {}, "full", {}, ""},
      {"back to the compatible format: all is new again", [] {}, "auto",
       {dangling, modes, two_links}, "1 item deixado de fora."},
  };
  // The links point at a file that is not executable: a link to an executable, stored as a copy
  // of it, would count among the executables too.
  Put("a.sh", "#!/bin/sh\n");
  ASSERT_EQ(::chmod(Src("a.sh").c_str(), 0755), 0);
  Put("b.txt", "texto");
  ASSERT_EQ(::symlink("b.txt", Src("boa").c_str()), 0);
  ASSERT_EQ(::symlink("nao-existe", Src("quebrada").c_str()), 0);
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    TDefinitionRecipe recipe = Recipe();
    recipe.format = s.format;
    TRecordingView view;
    ASSERT_EQ(Backup(recipe, view), "");
    EXPECT_EQ(view.warnings, s.warnings);
    if (*s.last_line != '\0') {
      EXPECT_EQ(LastLine(view), s.last_line);
    }
  }
}

// The memory of what was shown compares the program's own words: a run in another language says
// nothing the last run said, and says in that language what is new.
TEST_F(LinuxHomeTest, RepeatedWarningsAreNotNewInAnotherLanguage) {
  struct TCatalogueGuard {
    TCatalogueGuard() {
      InstallTranslator([](const char*, const char* source) { return "EN " + std::string(source); });
    }
    ~TCatalogueGuard() { InstallTranslator({}); }
  };
  Put("a.sh", "#!/bin/sh\n");
  ASSERT_EQ(::chmod(Src("a.sh").c_str(), 0755), 0);
  Put("b.txt", "texto");
  ASSERT_EQ(::symlink("b.txt", Src("boa").c_str()), 0);
  ASSERT_EQ(::symlink("nao-existe", Src("quebrada").c_str()), 0);
  const struct {
    const char* what;
    bool english;
    const char* new_link;  // made before the run, "" for none
    Strings warnings;
  } steps[] = {
      {"first run, in Portuguese", false, "",
       {"deixado de fora, ligação simbólica quebrada (o destino não existe): " + Src("quebrada"),
        "o formato Compatível não guarda as permissões de 1 ficheiro executável; o formato "
        "Completo guarda-as",
        "1 ligação simbólica guardada como o ficheiro para que aponta; o formato Completo "
        "guarda-as como ligações"}},
      {"the same in English", true, "", {}},
      {"the same in Portuguese", false, "", {}},
      {"another link, in English", true, "outra",
       {"EN 2 EN ligações simbólicas guardadas como os ficheiros para que apontam; o formato "
        "Completo guarda-as como ligações"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (*s.new_link != '\0') {
      ASSERT_EQ(::symlink("b.txt", Src(s.new_link).c_str()), 0);
    }
    std::optional<TCatalogueGuard> english;
    if (s.english) english.emplace();
    TRecordingView view;
    ASSERT_EQ(Backup(Recipe(), view), "");
    EXPECT_EQ(view.warnings, s.warnings);
  }
}

TEST_F(LinuxHomeTest, PrivateFileMakesTheRun103AndComesBackWithItsBits) {
  Put("publico.txt", "todos leem");
  Put(".ssh/id_ed25519", "chave privada");
  Put("grupo.txt", "o grupo lê");
  ASSERT_EQ(::chmod(Src(".ssh/id_ed25519").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(Src("grupo.txt").c_str(), 0640), 0);
  TRecordingView view;
  ASSERT_EQ(Backup(HomeRecipe(1, ""), view), "");
  ASSERT_EQ(view.versions.size(), 1u);
  EXPECT_EQ(view.versions[0].rfind("103 ficheiros privados, 1 (" + Src(".ssh/id_ed25519") + ")", 0),
            0u)
      << view.versions[0];

  TRestoreRecorder restore_view;
  TRestoreEngine engine(restore_view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  EXPECT_EQ(engine.Version(), 103);
  engine.SetTarget(root_ / "alvo");
  engine.Execute();
  ASSERT_EQ(restore_view.FinalStage(), "Terminado");
  const struct {
    const char* name;
    int mode;
  } files[] = {{".ssh/id_ed25519", 0600}, {"grupo.txt", 0640}, {"publico.txt", 0644}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = (root_ / "alvo") + Src(f.name);
    EXPECT_EQ(ReadFile(path), ReadFile(Src(f.name)));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(static_cast<int>(st.st_mode & 07777), f.mode);
  }
}

TEST_F(LinuxHomeTest, BitsTheArchiveCannotKeepAreCountedOnce) {
  const struct {
    const char* what;
    Strings executables;
    Strings private_files;
    Strings private_folders;
    std::string notice;  // "" for none
  } cases[] = {
      {"nothing to say", {}, {}, {}, ""},
      {"102 keeps no file's bits", {"a.sh", "b.sh"}, {}, {},
       "o formato Compatível não guarda as permissões de 2 ficheiros executáveis; o formato "
       "Completo guarda-as"},
      {"103 keeps the files' bits, not the folders'", {"a.sh"}, {"k"}, {"priv"},
       "o formato Compatível não guarda as permissões de 1 pasta privada; o formato Completo "
       "guarda-as"},
      {"both", {"a.sh"}, {}, {"priv", "other"},
       "o formato Compatível não guarda as permissões de 1 ficheiro executável e 2 pastas "
       "privadas; o formato Completo guarda-as"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Src());
    Put("x.txt", "x");
    for (const std::string& name : c.executables) {
      Put(name, "#!/bin/sh\n");
      ASSERT_EQ(::chmod(Src(name).c_str(), 0755), 0);
    }
    for (const std::string& name : c.private_files) {
      Put(name, "segredo");
      ASSERT_EQ(::chmod(Src(name).c_str(), 0600), 0);
    }
    for (const std::string& name : c.private_folders) {
      Put(name + "/f.txt", "f");
      ASSERT_EQ(::chmod(Src(name).c_str(), 0710), 0);
    }
    TRecordingView view;
    ASSERT_EQ(Backup(HomeRecipe(0, ""), view), "");
    const Strings expected = c.notice.empty() ? Strings{} : Strings{c.notice};
    EXPECT_EQ(view.warnings, expected);
  }
}

}  // namespace
}  // namespace salvor::test
