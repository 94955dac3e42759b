// salvor-cli backup from the outside: exit codes, the first volume on standard output, warnings,
// the diskette prompts on the terminal and Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Cp1252.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class BackupCliTest : public TBackupTest {
 protected:
  TRunResult Cli(const TDefinitionRecipe& recipe, const std::string& input = "",
                 std::vector<std::string> extra = {}) {
    WriteDefinition(DefinitionFile(), recipe);
    std::vector<std::string> args = {"backup", DefinitionFile()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args, input, {"SALVOR_DRIVE_A=" + Drive()});
  }
  std::string Drive() const { return root_ / "drive"; }
  TDefinitionRecipe DisketteSpec() const {
    TDefinitionRecipe recipe = Recipe();
    recipe.destination = "A:";
    recipe.options = 1 + 16;
    return recipe;
  }
  void SetUp() override {
    TBackupTest::SetUp();
    WriteFile(Src("a.txt"), "um ficheiro");
    // The drive directory must exist before a diskette run can write to it.
    std::filesystem::create_directories(Drive());
  }
};

TEST_F(BackupCliTest, SuccessPrintsTheFirstVolumeAndExitsZero) {
  const TRunResult r = Cli(Recipe());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Out("COPIA.ZPV") + "\n");
  EXPECT_TRUE(Exists(Out("COPIA.ZPV")));
  EXPECT_TRUE(Has(r.err, "Terminado"));
  EXPECT_TRUE(Has(r.err, "Secção 1 de 1: " + Src())) << r.err;
  // A successful run stores its date in the definition.
  EXPECT_NE(LastDateText(DefinitionFile()), "");
}

TEST_F(BackupCliTest, AMissingSectionDirectoryRefusesTheRunUnlessAllowed) {
  TDefinitionRecipe recipe = Recipe();
  recipe.sections.push_back({root_ / "desmontado", "*.*", "", 0});
  const TRunResult refused = Cli(recipe);
  EXPECT_EQ(refused.exit_code, 1) << refused.err;
  EXPECT_TRUE(Has(refused.err, "a cópia não foi feita")) << refused.err;
  EXPECT_TRUE(Has(refused.err, "\n  " + (root_ / "desmontado") + "\n")) << refused.err;
  EXPECT_TRUE(Has(refused.err, "--allow-missing")) << refused.err;
  EXPECT_FALSE(Has(refused.err, "Cancelado")) << refused.err;
  EXPECT_EQ(refused.out, "");
  // The refusal comes before anything is written: the output directory does not exist and no date
  // is stored.
  EXPECT_FALSE(Exists(Out())) << "nothing written";
  EXPECT_EQ(LastDateText(DefinitionFile()), "");

  const TRunResult allowed = Cli(recipe, "", {"--allow-missing"});
  EXPECT_EQ(allowed.exit_code, 0) << allowed.err;
  EXPECT_TRUE(Has(allowed.err, "aviso: a pasta da secção não existe: " + (root_ / "desmontado")))
      << allowed.err;
  EXPECT_EQ(allowed.out, Out("COPIA.ZPV") + "\n");
}

TEST_F(BackupCliTest, AFailedRunEndsWithErro) {
  WriteFile(root_ / "ficheiro", "x");
  TDefinitionRecipe recipe = Recipe();
  // A directory cannot be created below a plain file, so the run fails when it makes the
  // destination.
  recipe.destination = root_ / "ficheiro/dest";  // below a plain file
  const TRunResult r = Cli(recipe);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "Erro!\n")) << r.err;
  // The last "Erro!" comes after the file name, so it ends the output.
  EXPECT_GT(r.err.rfind("Erro!"), r.err.find(root_ / "ficheiro")) << "the last line";
}

TEST_F(BackupCliTest, ItemsLeftOutAreWarnedAndCountedOnTheLastLine) {
  // A FIFO and a symbolic link to a directory are both left out with a warning, and the last line
  // counts them as 2.
  ASSERT_EQ(::mkfifo(Src("fila").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(Src().c_str(), Src("volta").c_str()), 0);
  TDefinitionRecipe recipe = Recipe();
  recipe.sections[0].recurse = -1;
  const TRunResult r = Cli(recipe);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "salvor-cli: aviso: deixado de fora, FIFO (pipe com nome): " +
                             Src("fila") + "\n"))
      << r.err;
  EXPECT_TRUE(Has(r.err, "ligação simbólica para pasta (não é seguida): " + Src("volta")));
  const std::string end = "\n2 itens deixados de fora.\n";
  ASSERT_GE(r.err.size(), end.size());
  EXPECT_EQ(r.err.substr(r.err.size() - end.size()), end) << r.err;
  EXPECT_EQ(r.out, Out("COPIA.ZPV") + "\n");
}

TEST_F(BackupCliTest, WrongUsageExitsTwo) {
  EXPECT_EQ(RunCli({"backup"}).exit_code, 2);
  EXPECT_EQ(RunCli({"backup", "a.zdf", "b.zdf"}).exit_code, 2);
  EXPECT_EQ(RunCli({"backup", "--depressa", "a.zdf"}).exit_code, 2);
  // Job counts outside 1 to 64, negative counts, words, empty values and trailing characters are
  // all usage errors.
  for (const char* jobs : {"0", "65", "-1", "dois", "", "2x"}) {
    EXPECT_EQ(RunCli({"backup", "--jobs", jobs, "a.zdf"}).exit_code, 2) << jobs;
  }
  // --jobs with no value after it is also a usage error.
  EXPECT_EQ(RunCli({"backup", "a.zdf", "--jobs"}).exit_code, 2);
}

TEST_F(BackupCliTest, EveryNumberOfJobsWritesTheSameArchive) {
  for (int i = 0; i < 30; ++i) {
    WriteFile(Src("f" + std::to_string(i) + ".txt"), std::string(1000 + 300 * i, 'a' + i % 26));
  }
  std::string first;
  for (const std::string jobs : {"--jobs=1", "--jobs=3", "--jobs=64"}) {
    const TRunResult r = Cli(Recipe(), "", {jobs});
    EXPECT_EQ(r.exit_code, 0) << jobs << ": " << r.err;
    const std::string archive = ReadFile(Out("COPIA.ZPV"));
    if (first.empty()) first = archive;
    // EXPECT_TRUE keeps a failure from printing two whole archives.
    EXPECT_TRUE(archive == first) << jobs;
  }
  EXPECT_EQ(Cli(Recipe(), "", {"--jobs", "2"}).exit_code, 0);
  EXPECT_TRUE(ReadFile(Out("COPIA.ZPV")) == first);
}

TEST_F(BackupCliTest, AMissingDefinitionIsAnError) {
  const TRunResult r = RunCli({"backup", root_ / "nada.zdf"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.err, root_ / "nada.zdf"));
  EXPECT_EQ(r.out, "");
}

TEST_F(BackupCliTest, ARefusedDefinitionShowsWhy) {
  TDefinitionRecipe recipe = Recipe();
  recipe.label = "a/b";
  const TRunResult r = Cli(recipe);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.err, "A etiqueta \"a/b\" tem um carácter")) << r.err;
  EXPECT_FALSE(Exists(Out()));
}

TEST_F(BackupCliTest, AFileSystemErrorNamesTheFileConcerned) {
  WriteFile(root_ / "ficheiro", "not a directory");
  TDefinitionRecipe recipe = Recipe();
  recipe.destination = root_ / "ficheiro/copias";
  const TRunResult r = Cli(recipe);
  EXPECT_EQ(r.exit_code, 1);
  // The destination cannot be made: the error's text, then the file concerned on its own line.
  EXPECT_TRUE(Has(r.err, "salvor-cli: I/O error 17\n" + (root_ / "ficheiro") + "\n")) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(BackupCliTest, DisketteQuestionsAreAnsweredOnTheTerminal) {
  // Two empty lines answer both prompts for diskette 1: "Introduza" and then "Re-introduza".
  const TRunResult r = Cli(DisketteSpec(), "\n\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Drive() + "/COPIA.ZPV\n");
  EXPECT_TRUE(Has(r.err, "Introduza  a diskette nº 1, por favor..."));
  EXPECT_TRUE(Has(r.err, "Re-introduza  a diskette nº 1, por favor..."));
}

TEST_F(BackupCliTest, CancelAndNoAsksAgain) {
  // "c" asks to cancel and "n" declines, so the first prompt comes again and the two empty lines
  // that follow answer it.
  const TRunResult r = Cli(DisketteSpec(), "c\nn\n\n\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Quer mesmo cancelar ?"));
  const auto first = r.err.find("Introduza  a diskette nº 1");
  EXPECT_NE(r.err.find("Introduza  a diskette nº 1", first + 1), std::string::npos);
}

TEST_F(BackupCliTest, TheEndOfInputCancels) {
  // With empty input the first prompt reads end of input and cancels with exit 3. No date is
  // stored and nothing is left behind.
  const TRunResult r = Cli(DisketteSpec(), "");
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_TRUE(Has(r.err, "Cancelado"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(LastDateText(DefinitionFile()), "");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(BackupCliTest, FormatClearsTheDiskette) {
  WriteFile(Drive() + "/velho.txt", "velho");
  EXPECT_EQ(Cli(DisketteSpec(), "\n\n", {"--format"}).exit_code, 0);
  // Only the two archive files remain on the drive; the old file is gone.
  EXPECT_EQ(ListDir(Drive()), (std::vector<std::string>{"COPIA.ZPC", "COPIA.ZPV"}));
}

// Starts salvor-cli with a standard input that stays open and a standard error to read.
struct TChild {
  // -1 in every field means the child was never started, which the test's ASSERT_GT on pid
  // catches.
  pid_t pid = -1;
  int in = -1;
  int err = -1;
};

TChild Start(const std::vector<std::string>& args, const std::string& drive) {
  int in[2], err[2];
  // If either pipe fails, an unstarted TChild is returned.
  if (::pipe(in) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  // In the child, standard input reads the pipe, standard error writes to the other pipe, and
  // standard output is discarded to /dev/null.
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(err[1], 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(in[1]);
    ::close(err[0]);
    ::setenv("SALVOR_DRIVE_A", drive.c_str(), 1);
    std::vector<char*> argv;
    std::string prog = SALVOR_CLI_PATH;
    argv.push_back(prog.data());
    // The arguments are copied so that data() gives the non-const char* that execv expects.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(prog.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(err[1]);
  return {pid, in[1], err[0]};
}

// Whether more output comes on fd within ms milliseconds.
bool OutputWithin(int fd, int ms) {
  pollfd wait{fd, POLLIN, 0};
  // A timeout (0) or an error (-1) both count as no output.
  return ::poll(&wait, 1, ms) > 0;
}

TEST_F(BackupCliTest, CtrlCAtAPromptCancelsAndCleansUp) {
  WriteDefinition(DefinitionFile(), DisketteSpec());
  TChild child = Start({"backup", DefinitionFile()}, Drive());
  ASSERT_GT(child.pid, 0);
  std::string err;
  char buffer[256];
  // Reads standard error until the first prompt has been printed in full.
  while (!Has(err, "por favor...")) {
    const ssize_t n = ::read(child.err, buffer, sizeof buffer);
    if (n <= 0) break;
    err.append(buffer, static_cast<size_t>(n));
  }
  ASSERT_TRUE(Has(err, "Introduza  a diskette nº 1")) << err;
  ::kill(child.pid, SIGINT);
  bool asked_again = false;  // one Ctrl-C at the prompt for diskette 1 again, not one per read
  for (;;) {
    const ssize_t n = ::read(child.err, buffer, sizeof buffer);
    if (n <= 0) break;
    err.append(buffer, static_cast<size_t>(n));
    // A Ctrl-C only while it waits there: one that came as it was ending would find the
    // default action back and end it as any other program.
    if (!asked_again && Has(err, "Re-introduza") && !OutputWithin(child.err, 300)) {
      // The flag limits the second SIGINT to one, sent once "Re-introduza" has appeared and output
      // has stayed quiet for 300 ms.
      asked_again = true;
      ::kill(child.pid, SIGINT);
    }
  }
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  ::close(child.in);
  ::close(child.err);
  ASSERT_TRUE(WIFEXITED(status)) << err;
  // 3 is the exit code for a cancelled run, as in TheEndOfInputCancels.
  EXPECT_EQ(WEXITSTATUS(status), 3) << err;
  EXPECT_TRUE(Has(err, "Cancelado")) << err;
  EXPECT_TRUE(Leftovers().empty());
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one byte past each hit, so overlapping matches count: "aa" in "aaa" gives
  // 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A reference cycle stops the build after its message: the run ends, cleaned up, with exit 1 and
// the message once, not a second time as an error.
TEST_F(BackupCliTest, AReferenceCycleEndsWithItsMessageShownOnce) {
  TDefinitionRecipe recipe = Recipe();
  // This section path makes the path lookup report a recursive deadlock.
  recipe.sections = {{"*1*x", "*.*", "", 0}};
  const TRunResult r = Cli(recipe);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(Count(r.err, "Deadlock recursivo em GetFullPath"), 1u) << r.err;
  // The message must not come back a second time with the "salvor-cli: " error prefix.
  EXPECT_FALSE(Has(r.err, "salvor-cli: Deadlock")) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(LastDateText(DefinitionFile()), "");
}

}  // namespace
}  // namespace salvor::test
