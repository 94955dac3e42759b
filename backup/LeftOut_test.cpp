// What a backup leaves out (names that are not UTF-8, links to directories, sockets, FIFOs,
// devices): it says which, goes on, and counts them at the end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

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

TEST_F(LeftOutTest, NamesThatAreNotUtf8AreLeftOutWithAWarning) {
  const struct {
    const char* what;
    std::vector<std::string> os_files;  // below src/, as the directory holds them
    TSectionSpec section;               // path filled in below
    std::vector<std::string> warned;    // below src/, "\xHH" for a byte that is not UTF-8
    int32_t stored;
  } cases[] = {
      {"a file met by the mask", {"a.txt", "f\xE9rias.txt"}, {"", "*.*", "", 0},
       {"f\\xE9rias.txt"}, 1},
      {"names of any script are stored",
       {"a.txt", "F\xC5\x91tan\xC3\xBAs\xC3\xADtv\xC3\xA1ny.pem", "\xE5\x86\x99\xE7\x9C\x9F.jpg"},
       {"", "*.*", "", 0}, {}, 3},
      {"a file its mask does not meet", {"a.txt", "f\xE9rias.jpg"}, {"", "*.txt", "", 0}, {}, 1},
      {"an excluded file", {"a.txt", "f\xE9rias.jpg"}, {"", "*.*", "*.jpg", 0}, {}, 1},
      {"a directory met by the walk", {"a.txt", "d\xFF/b.txt", "sub/c.txt"},
       {"", "*.txt", "", -1}, {"d\\xFF/"}, 2},
      {"a directory not walked into", {"a.txt", "d\xFF/b.txt"}, {"", "*.*", "", 0}, {}, 1},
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
      expected.push_back("deixado de fora, nome que não é UTF-8 válido: " + Src() + "/" + name);
    }
    // The first says, once, what would keep them.
    if (!expected.empty()) {
      expected[0] += "; o formato Completo guarda os nomes que não são UTF-8 válido";
    }
    EXPECT_EQ(view.warnings, expected);
  }
}

// Binds a unix socket at path; the socket is closed (its name stays) when the holder goes.
class TBoundSocket {
 public:
  explicit TBoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd_ < 0 || path.size() >= sizeof addr.sun_path) return;
    path.copy(addr.sun_path, path.size());
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~TBoundSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST_F(LeftOutTest, ItemsThatAreNoFilesAreLeftOutWithAWarningAndCounted) {
  WriteFile(Src("a.txt"), "dados");
  WriteFile(Src("pasta/b.txt"), "dados");
  ASSERT_EQ(::mkfifo(Src("fila.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Src("fila.bak").c_str(), 0600), 0);  // excluded: nothing said
  ASSERT_EQ(::symlink(Src("pasta").c_str(), Src("atalho").c_str()), 0);
  ASSERT_EQ(::symlink(Src("pasta").c_str(), Src(".oculto").c_str()), 0);  // hidden: not walked
  const TBoundSocket socket(Src("tomada.txt"));
  ASSERT_TRUE(socket.Bound());
  // A device needs the right to make one; without it that row is not tried.
  const bool device = ::mknod(Src("nulo.txt").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  const struct {
    const char* what;
    TSectionSpec section;  // path filled in below
    std::vector<std::string> warned;
  } cases[] = {
      {"a recursive section",
       {"", "*.txt;*.bak", "*.bak", -1},
       {T("deixado de fora, FIFO (pipe com nome): ") + Src("fila.txt"),
        "deixado de fora, socket: " + Src("tomada.txt"),
        T("deixado de fora, ligação simbólica para pasta (não é seguida): ") + Src("atalho")}},
      {"a section that does not walk", {"", "*.*", "*.bak", 0},
       {T("deixado de fora, FIFO (pipe com nome): ") + Src("fila.txt"),
        "deixado de fora, socket: " + Src("tomada.txt")}},
      {"masks that meet none of them", {"", "a.*", "", -1},
       {T("deixado de fora, ligação simbólica para pasta (não é seguida): ") + Src("atalho")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDefinitionRecipe recipe = Recipe();
    recipe.sections = {c.section};
    recipe.sections[0].path = Src();
    TRecordingView view;
    WriteDefinition(DefinitionFile(), recipe);
    TBackupEngine engine(view);
    ASSERT_EQ(RunDefinitionFile(engine), "");
    EXPECT_EQ(view.stages.back(), "Terminado");
    std::vector<std::string> expected = c.warned;
    if (device && c.section.include != "a.*") {
      expected.push_back("deixado de fora, dispositivo: " + Src("nulo.txt"));
    }
    std::vector<std::string> warned = view.warnings;
    std::sort(expected.begin(), expected.end());
    std::sort(warned.begin(), warned.end());
    EXPECT_EQ(warned, expected);
    // The summary's last line counts them.
    ASSERT_FALSE(view.summaries.empty());
    const std::string& summary = view.summaries.back();
    const std::string last = summary.substr(summary.rfind('\n') + 1);
    EXPECT_EQ(last, std::to_string(expected.size()) +
                        (expected.size() == 1 ? " item deixado de fora." : " itens deixados de fora."));
  }
}

TEST_F(LeftOutTest, ARunThatLeavesNothingOutSaysNothingOfIt) {
  WriteFile(Src("a.txt"), "dados");
  TRecordingView view;
  ASSERT_EQ(Backup(Recipe(), view), "");
  EXPECT_TRUE(view.warnings.empty());
  ASSERT_EQ(view.summaries.size(), 1u);
  EXPECT_EQ(view.summaries[0].find('\n'), std::string::npos) << view.summaries[0];
}

}  // namespace
}  // namespace salvor::test
