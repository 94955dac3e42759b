// salvor-cli restore, list and verify end to end, on archives written byte by byte and on one
// made by salvor-cli backup.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "platform/Cp1252.h"
#include "routines/CountText.h"
#include "tests/support/TestArchive.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

class RestoreCliTest : public ::testing::Test {
 protected:
  // Builds a path below this test's temporary directory; gtest makes a new fixture for each test,
  // so every test starts from its own dir_.
  std::string At(const std::string& relative) const { return dir_ / relative; }
  TTempDir dir_;
};

// Three sections: root with two files, root + "/sub" nested below it, and /fora/dela, which lies
// outside root. Tests below rely on this shape: four files, the second section nested in the
// first, the third unrelated to both.
TTestArchive Docs(const std::string& root) {
  TTestArchive a;
  a.sections = {{root, {{"a.txt", "alfa"}, {T("Secção.doc"), Content(1234, 1)}}},
                {root + "/sub", {{"b", "beta"}}},
                {"/fora/dela", {{"c", "gama"}}}};
  return a;
}

// List output is compared as UTF-8, so text built for the archive is passed through ToUtf8 before
// searching for it.
std::string Utf8(const std::string& cp1252) { return ToUtf8(cp1252); }

// With no layout option each file goes back to its recorded section path, which here lies inside
// the temporary directory.
TEST_F(RestoreCliTest, RestoreInPlace) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a.txt", "alfa"}, {T("Secção.doc"), "s"}}}};
  a.WriteTo(At("B.ZPV"));
  const TRunResult r = RunCli({"restore", At("B.ZPV")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("Terminado"), std::string::npos);
  EXPECT_EQ(ReadFile(At("out/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("out/Secção.doc")), "s");
  // The last line sums the run up.
  const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
  // A few bytes read: no ratio, which would mostly measure the archive's own header.
  EXPECT_EQ(last.rfind("2 ficheiros, 0.0 MB lidos, 0.0 MB escritos, ", 0), 0u) << last;
  // `last` starts after the newline before the final one (rfind from size - 2 skips the trailing
  // '\n'), so it is the summary line with its newline; the 7 characters compared are "/B.ZPV\n",
  // the archive path ending the line.
  EXPECT_EQ(last.substr(last.size() - 7), "/B.ZPV\n") << last;
}

// The final stage, which the engine gives as it is, is printed in the language chosen.
TEST_F(RestoreCliTest, TheFinalStageIsPrintedInTheChosenLanguage) {
  // Each case sets SALVOR_LANG through RunCli's environment argument and names one word that must
  // appear and one that must not.
  const struct {
    const char* language;
    const char* said;
    const char* not_said;
  } cases[] = {{"SALVOR_LANG=en", "\nFinished\n", "Terminado"},
               {"SALVOR_LANG=pt", "\nTerminado\n", "Finished"}};
  TTestArchive a;
  a.sections = {{At("out"), {{"a.txt", "alfa"}}}};
  a.WriteTo(At("B.ZPV"));
  // The same archive is restored once per case; --overwrite-newer lets the second case replace
  // out/a.txt, already written by the first, whatever its time.
  for (const auto& c : cases) {
    const TRunResult r = RunCli({"restore", At("B.ZPV"), "--overwrite-newer"}, "", {c.language});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.language << "\n" << r.err;
    EXPECT_EQ(r.err.find(c.not_said), std::string::npos) << c.language << "\n" << r.err;
  }
}

// --target re-roots every recorded absolute path below the target, including the section that lies
// outside /home/ana/docs.
TEST_F(RestoreCliTest, TargetKeepsRecordedPathsBelowIt) {
  Docs("/home/ana/docs").WriteTo(At("B.ZPV"));
  const TRunResult r = RunCli({"restore", At("B.ZPV"), "--target", At("alvo")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(At("alvo/home/ana/docs/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("alvo/home/ana/docs/sub/b")), "beta");
  EXPECT_EQ(ReadFile(At("alvo/fora/dela/c")), "gama");
}

// --into names each folder after the last part of the section path: /fora/dela lands in "dela",
// while the nested sub stays inside "docs".
TEST_F(RestoreCliTest, IntoPutsEachSectionInAFolderOfItsName) {
  Docs("/home/ana/docs").WriteTo(At("B.ZPV"));
  const TRunResult r = RunCli({"restore", At("B.ZPV"), "--into", At("recuperados")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(At("recuperados/docs/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("recuperados/docs/sub/b")), "beta");
  EXPECT_EQ(ReadFile(At("recuperados/dela/c")), "gama");
  // --into chooses the layout alone.
  const struct {
    std::vector<std::string> extra;
  } refused[] = {{{"--target", At("t")}}, {{"--first-section", At("f")}}, {{}}};
  for (const auto& c : refused) {
    std::vector<std::string> args = {"restore", At("B.ZPV"), "--into"};
    // A value for --into is given only when another option follows, so the empty case leaves
    // --into as the last argument with nothing after it.
    if (!c.extra.empty()) args.push_back(At("i"));
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // The argument count in the message tells which of the three cases failed.
    EXPECT_EQ(RunCli(args).exit_code, 2) << args.size();
  }
}

// --first-section sends section 1 and the section nested in it to its folder; the unrelated
// section still goes below --target, and nothing is made under alvo/home.
TEST_F(RestoreCliTest, FirstSectionMovesItsNestedSections) {
  Docs("/home/ana/docs").WriteTo(At("B.ZPV"));
  const TRunResult r =
      RunCli({"restore", At("B.ZPV"), "--target", At("alvo"), "--first-section=" + At("primeira")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(At("primeira/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("primeira/sub/b")), "beta");
  EXPECT_EQ(ReadFile(At("alvo/fora/dela/c")), "gama");
  EXPECT_FALSE(Exists(At("alvo/home")));
}

// A section path with a drive letter and backslashes cannot be restored in place; below a target
// "C:" becomes a folder "C" and each backslash a path separator.
TEST_F(RestoreCliTest, WindowsPathsRestoreUnderATargetOnly) {
  TTestArchive a;
  a.sections = {{"C:\\DADOS\\Modelos", {{"carta.doc", "carta"}}}};
  a.WriteTo(At("W.ZPV"));
  TRunResult r = RunCli({"restore", At("W.ZPV")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Erro!"), std::string::npos);
  EXPECT_NE(r.err.find("escolha um destino"), std::string::npos);
  r = RunCli({"restore", At("W.ZPV"), "--target", At("alvo")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(At("alvo/C/DADOS/Modelos/carta.doc")), "carta");
}

TEST_F(RestoreCliTest, IncludeAndExcludeRestoreASelection) {
  Docs("/home/ana/docs").WriteTo(At("B.ZPV"));
  struct TCase {
    std::vector<std::string> options;
    std::vector<std::string> written;  // below the target
  };
  // Each `written` list is in the order FilesBelow is expected to give it, fora/... before
  // home/....
  const TCase cases[] = {
      {{"--include", "a.txt"}, {"home/ana/docs/a.txt"}},
      {{"--include=sub/"}, {"home/ana/docs/sub/b"}},
      {{"--include", "/fora/dela/*"}, {"fora/dela/c"}},
      {{"--include", "SECÇÃO.DOC", "--include", "c"}, {"fora/dela/c", "home/ana/docs/Secção.doc"}},
      {{"--exclude", "*.txt", "--exclude", "b"}, {"fora/dela/c", "home/ana/docs/Secção.doc"}},
  };
  // n numbers the targets alvo1, alvo2, … so that each case checks only the files its own run
  // wrote.
  int n = 0;
  for (const TCase& c : cases) {
    const std::string target = At("alvo" + std::to_string(++n));
    std::vector<std::string> args = {"restore", At("B.ZPV"), "--target", target};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TRunResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(FilesBelow(target), c.written) << c.options[0];
    // Each section's line counts the files it restores, not all it holds.
    size_t counted = 0;
    // Captures the count in brackets on each section line; "ficheiros?" accepts singular and
    // plural. In the fourth case two sections report 1 file each, summing to the 2 files written.
    const std::regex section_line(R"(Secção \d+ de \d+: [^\n]* \((\d+) ficheiros?\)\n)");
    for (std::sregex_iterator m(r.err.begin(), r.err.end(), section_line), end; m != end; ++m) {
      counted += std::stoul((*m)[1].str());
    }
    EXPECT_EQ(counted, c.written.size()) << c.options[0] << "\n" << r.err;
  }
  // A mask matching nothing ends in exit 1 with a message, and the target folder is never created.
  const TRunResult none =
      RunCli({"restore", At("B.ZPV"), "--target", At("nada"), "--include", "*.xyz"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("Nenhum ficheiro da cópia corresponde à selecção."), std::string::npos);
  EXPECT_FALSE(Exists(At("nada")));
  // --include as the last argument, with no mask after it, is a usage error.
  EXPECT_EQ(RunCli({"restore", At("B.ZPV"), "--include"}).exit_code, 2);
}

// find prints one tab-separated line per match: volume, archive time, section, name, size, file
// time. c holds the same files as a under /srv/copia with its own title; b holds nothing that the
// masks below match.
TEST_F(RestoreCliTest, FindNamesTheBackupsThatHoldAFile) {
  TTestArchive a = Docs("/home/ana/docs"), b, c = Docs("/srv/copia");
  b.sections = {{"/home/ana/outros", {{"x.txt", "xis"}}}};
  c.title = "Servidor";
  a.WriteTo(At("A.ZPV"));
  b.WriteTo(At("B.ZPV"));
  c.WriteTo(At("C.ZPV"));
  const std::vector<std::string> all = {At("A.ZPV"), At("B.ZPV"), At("C.ZPV")};
  // Mask first, then the three archives in order, then any extra options.
  auto find = [&](const std::string& mask, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"find", mask};
    args.insert(args.end(), all.begin(), all.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args);
  };
  // "B" matches the file "b" in A and C regardless of case. Masks match whole names, so a.txt and
  // Secção.doc are not listed.
  TRunResult r = find("B");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, At("A.ZPV") +
                       "\t01 Jan 2003,12:00:00\t/home/ana/docs/sub\tb\t4\t05 Jan 2003,14:30:08\n" +
                       At("C.ZPV") +
                       "\t01 Jan 2003,12:00:00\t/srv/copia/sub\tb\t4\t05 Jan 2003,14:30:08\n");

  // With --json each match is one JSON object on its own line; a mask with a folder part ("sub/b")
  // is matched against section path plus name.
  r = find("sub/b", {"--json"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<nlohmann::json> lines;
  size_t at = 0;
  // Each pass parses the text from `at` up to the next newline and then moves past that newline;
  // text after the last newline would not be parsed.
  for (size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(nlohmann::json::parse(r.out.substr(at, end - at)));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["volume"], At("A.ZPV"));
  EXPECT_EQ(lines[1]["title"], "Servidor");
  EXPECT_EQ(lines[1]["section"], "/srv/copia/sub");
  EXPECT_EQ(lines[1]["name"], "b");
  EXPECT_EQ(lines[1]["size"], 4);

  // No match: exit 1, nothing on stdout, the message on stderr.
  r = find("nada.*");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("Nenhum ficheiro encontrado."), std::string::npos);

  // A file that is no backup is named; the others are still searched.
  WriteFile(At("x.ZPV"), "nada disto");
  // The file that is not an archive is reported on stderr, B.ZPV is still searched and its match
  // printed, and the exit code is 1 because of the bad file.
  r = RunCli({"find", "x.txt", At("x.ZPV"), At("B.ZPV")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("/home/ana/outros\tx.txt"), std::string::npos);
  EXPECT_NE(r.err.find(At("x.ZPV") + ": O ficheiro não é uma cópia"), std::string::npos);
  // A mask with no archive after it is a usage error.
  EXPECT_EQ(RunCli({"find", "x.txt"}).exit_code, 2);
}

// The archive is split into volumes of the given size. At least three are needed, so that removing
// the second leaves a first volume to start from and a later one after the gap.
TEST_F(RestoreCliTest, MissingVolume) {
  TTestArchive a = Docs(At("out"));
  a.options = 2 | 16;
  const auto names = a.WriteVolumes(At("V"), 500);
  ASSERT_GE(names.size(), 3u);
  // Deletes the second volume's file.
  std::remove(names[1].c_str());
  // Below a target: the files of the intact volumes are restored, one section lies in /fora.
  const std::string target = At("alvo");
  // Restore is started from the first volume, as on diskettes.
  const TRunResult r = RunCli({"restore", names[0], "--target", target});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("O volume 2 (" + names[1] + ") não foi encontrado!"), std::string::npos)
      << r.err;
  // The file whose bytes volume 2 holds is named; the run ends as an error.
  EXPECT_NE(r.err.find(target + At("out/") +
                       T("Secção.doc (está no volume 2, que não foi encontrado)")),
            std::string::npos)
      << r.err;
  // The missing volume makes the run end in error even though other files were restored.
  EXPECT_NE(r.err.find("Erro!"), std::string::npos);
  // The recorded section path is absolute and begins with the temp dir, so below the target it
  // appears as target + At("out/"); the file held on the missing volume must not be left there.
  EXPECT_FALSE(Exists(target + At("out/") + T("Secção.doc")));
}

// restore and list report a non-archive on stderr, verify on stdout; all three exit 1. A missing
// archive argument or an unknown option gives 2.
TEST_F(RestoreCliTest, NotAnArchiveAndUsage) {
  WriteFile(At("x.ZPV"), "nada disto");
  for (const char* command : {"restore", "list", "verify"}) {
    const TRunResult r = RunCli({command, At("x.ZPV")});
    if (std::string(command) == "verify") {
      EXPECT_NE(r.out.find("O ficheiro não é uma cópia de segurança Salvor."), std::string::npos);
    } else {
      EXPECT_NE(r.err.find("O ficheiro não é uma cópia de segurança Salvor."), std::string::npos);
    }
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_EQ(RunCli({command}).exit_code, 2) << command;
    EXPECT_EQ(RunCli({command, At("x.ZPV"), "--nada"}).exit_code, 2) << command;
  }
  // --target with no value after it.
  EXPECT_EQ(RunCli({"restore", At("x.ZPV"), "--target"}).exit_code, 2);
  // A path that does not exist gives exit 1 and a "File not found" message.
  const TRunResult missing = RunCli({"restore", At("nao-existe.ZPV")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("File not found"), std::string::npos);
}

// Two 3000-byte files written in volumes of 2000 bytes span several volume files in folder A.
// SALVOR_DRIVE_A points drive A at that folder, and the restore then asks for diskettes, as the
// tests below check.
class DisketteCliTest : public RestoreCliTest {
 protected:
  void SetUp() override {
    TTestArchive a;
    a.sections = {{At("out"), {{"a", Content(3000, 1)}, {"b", Content(3000, 2)}}}};
    a.options = 1 | 8;
    a.label = "DISCO";
    // names_ holds the volume file names in order; names_[0] is the one every test starts from.
    names_ = a.WriteVolumes(At("A/DISCO"), 2000);
    env_ = {"SALVOR_DRIVE_A=" + At("A")};
  }
  std::vector<std::string> names_;
  std::vector<std::string> env_;
};

TEST_F(DisketteCliTest, EnterAnswersOk) {
  // One Enter per volume answers every diskette prompt with OK.
  const TRunResult r = RunCli({"restore", names_[0]}, std::string(names_.size(), '\n'), env_);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("Introduza a diskette nº 2, por favor..."), std::string::npos);
  EXPECT_EQ(ReadFile(At("out/a")), Content(3000, 1));
}

TEST_F(DisketteCliTest, CancelNeedsConfirmation) {
  // c, then n (asked again), then c and s.
  const TRunResult r = RunCli({"restore", names_[0]}, "c\nn\nc\ns\n", env_);
  // Exit code 3 means cancelled, and nothing was restored.
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_NE(r.err.find("Quer mesmo cancelar ?"), std::string::npos);
  EXPECT_NE(r.err.find("Cancelado"), std::string::npos);
  EXPECT_FALSE(Exists(At("out/a")));
}

// One language setting with the input to send and the exact prompt texts that must appear.
struct TQuestionCase {
  const char* language;  // SALVOR_LANG; "" for none
  const char* input;     // cancels, refuses with the other language's yes, cancels, confirms
  // Compared with its trailing space, exactly as printed before an answer is read.
  const char* diskette_prompt;
  const char* confirmation;
};

TEST_F(DisketteCliTest, TheQuestionsAndTheirAnswersAreInTheChosenLanguage) {
  const TQuestionCase cases[] = {
      {"", "c\ny\nc\ns\n", "Introduza a diskette nº 1, por favor... [Enter = OK, c = Cancelar] ",
       "Quer mesmo cancelar ? [s/n] "},
      {"en", "c\ns\nc\ny\n", "Insert diskette no. 1, please... [Enter = OK, c = Cancel] ",
       "Do you really want to cancel? [y/n] "},
  };
  for (const TQuestionCase& c : cases) {
    SCOPED_TRACE(*c.language ? c.language : "none");
    std::vector<std::string> env = env_;
    // The case with no language passes the bare name SALVOR_LANG, with no value, instead of an
    // assignment.
    env.push_back(*c.language ? std::string("SALVOR_LANG=") + c.language : "SALVOR_LANG");
    // Puts the settings folder below the temp dir for these runs.
    env.push_back("SALVOR_SETTINGS_DIR=" + At("settings"));
    const TRunResult r = RunCli({"restore", names_[0]}, c.input, env);
    EXPECT_EQ(r.exit_code, 3) << r.err;
    size_t asked = 0;
    // Searching again from at + 1 counts each occurrence once, overlapping ones included.
    for (size_t at = r.err.find(c.confirmation); at != std::string::npos;
         at = r.err.find(c.confirmation, at + 1)) {
      ++asked;
    }
    // Two cancels in the input give exactly two confirmation questions.
    EXPECT_EQ(asked, 2u) << r.err;
    EXPECT_NE(r.err.find(c.diskette_prompt), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(At("out/a")));
  }
}

// The single Enter answers the first prompt; input then ends at the next one, which counts as a
// cancel.
TEST_F(DisketteCliTest, EndOfInputCancels) {
  const TRunResult r = RunCli({"restore", names_[0]}, "\n", env_);
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_FALSE(Exists(At("out/a")));
}

// Starts salvor-cli with a pipe on standard input that stays open; returns its pid.
pid_t Start(const std::vector<std::string>& args, const std::string& err_file, int& input) {
  // The write end stays with the caller, so the child never sees end of input; end of input at a
  // prompt would cancel the run on its own (see EndOfInputCancels).
  int fds[2];
  // Returns -1 when the pipe cannot be made; a failed fork also returns -1 below, and callers
  // assert pid > 0.
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // The pipe's read end becomes the child's standard input.
    dup2(fds[0], 0);
    // Without closing its copy of the write end, the child would keep its own input open and never
    // see end of input after Finish closes the parent's end.
    close(fds[1]);
    // stderr goes to err_file so the test can poll it, stdout is discarded; if either cannot be
    // redirected the child exits 127.
    if (!freopen(err_file.c_str(), "wb", stderr) || !freopen("/dev/null", "wb", stdout)) _exit(127);
    // execv takes non-const char*, so the arguments are copied into strings whose buffers can be
    // passed. argv[0] is the program path and the list ends with nullptr.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    std::string prog = SALVOR_CLI_PATH;
    argv.push_back(prog.data());
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    // Reached only if execv fails. _exit ends the child without running the parent process's exit
    // handlers.
    _exit(127);
  }
  // The parent closes its read end and hands the write end back through `input`.
  close(fds[0]);
  input = fds[1];
  return pid;
}

// Waits until the file holds text (at most 20 s).
bool WaitFor(const std::string& file, const std::string& text) {
  // 2000 tries of 10 ms make the 20 s. The file may not exist yet on the first tries, and each try
  // re-reads the whole file.
  for (int i = 0; i < 2000; ++i) {
    if (Exists(file) && ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Closing `input` gives the child end of input; then waits for it. A normal exit returns its code,
// a death by signal returns 128 + signal number, so a child killed by SIGINT would give 130, not
// 3.
int Finish(pid_t pid, int input) {
  close(input);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// SIGINT while waiting at a diskette prompt must cancel (exit 3 and "Cancelado") instead of
// killing the process.
TEST_F(DisketteCliTest, InterruptAtAPromptCancels) {
  int input = -1;
  const std::string err = At("err.txt");
  const pid_t pid = Start({"restore", names_[0]}, err, input);
  ASSERT_GT(pid, 0);
  // Waits until the prompt has been printed, so the signal arrives while the prompt waits for an
  // answer.
  ASSERT_TRUE(WaitFor(err, "Introduza a diskette"));
  kill(pid, SIGINT);
  EXPECT_EQ(Finish(pid, input), 3);
  EXPECT_NE(ReadFile(err).find("Cancelado"), std::string::npos);
}

TEST_F(RestoreCliTest, InterruptDuringARunStopsAfterTheCurrentFile) {
  // Three sections of one 43 MB file each: the interrupt arrives while the first is written.
  const size_t n = 144 * 300000;
  TTestArchive a;
  for (const char* s : {"s1", "s2", "s3"}) {
    TTestFile f("zeros");
    f.stored = StoredZeros(n);
    f.recorded_size = static_cast<int32_t>(n);
    a.sections.push_back({At(std::string("out/") + s), {f}});
  }
  a.WriteTo(At("Z.ZPV"));
  int input = -1;
  const std::string err = At("err.txt");
  const pid_t pid = Start({"restore", At("Z.ZPV")}, err, input);
  ASSERT_GT(pid, 0);
  // "1 de 3" appears when the first section starts, so the interrupt comes while its file is being
  // written.
  ASSERT_TRUE(WaitFor(err, "1 de 3"));
  kill(pid, SIGINT);
  const int code = Finish(pid, input);
  const std::string text = ReadFile(err);
  EXPECT_EQ(code, 3) << text;
  EXPECT_NE(text.find("Cancelado"), std::string::npos);
  // The run must stop before the third section. Whether the first file completes depends on
  // timing.
  EXPECT_FALSE(Exists(At("out/s3/zeros")));
  // It says how many files were restored already, and where.
  const int restored = Exists(At("out/s1/zeros")) + Exists(At("out/s2/zeros"));
  // Singular wording for one file, plural otherwise; CountText gets the count with both word
  // forms.
  const std::string said = T(restored == 1 ? "Antes de cancelar, já tinha sido reposto "
                                           : "Antes de cancelar, já tinham sido repostos ") +
                           CountText(restored, "ficheiro", "ficheiros") + T(" nos seus lugares.");
  // The sentence must appear exactly when at least one file was restored before cancelling.
  EXPECT_EQ(text.find(said) != std::string::npos, restored > 0) << text;
}

// The second file of section 1 (Secção.doc) gets a fixed time, and an empty file is added to the
// nested section.
TEST_F(RestoreCliTest, ListShowsTheBrowserColumns) {
  TTestArchive a = Docs("/home/ana/docs");
  a.sections[0].files[1].time = DosTime(2003, 1, 5, 14, 30, 8);
  a.sections[1].files.emplace_back("vazio", "");
  a.WriteTo(At("B.ZPV"));
  const TRunResult r = RunCli({"list", At("B.ZPV")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // rfind at position 0 is a starts-with test: output opens with the header's first two lines.
  EXPECT_EQ(r.out.rfind("Contabilidade (Compatível)\nSecretaria\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Notas: Notas"), std::string::npos);
  // The empty file was added to section 2, so section 1 still counts 2 files.
  EXPECT_NE(r.out.find(Utf8(T("Secção 1: /home/ana/docs (2 ficheiros)"))), std::string::npos);
  // The column heads, in the browser's order.
  const size_t head = r.out.find("Nome");
  ASSERT_NE(head, std::string::npos);
  const std::string heads = r.out.substr(head, r.out.find('\n', head) - head);
  // Each head must start after the previous one; last starts at 0, where "Nome" is, so "Tamanho"
  // must lie to its right.
  size_t last = 0;
  for (const char* h : {"Tamanho", "Data, hora", "Compressão", "Comprimido", "Vol"}) {
    const size_t at = heads.find(h);
    ASSERT_NE(at, std::string::npos) << h;
    EXPECT_GT(at, last) << h;
    last = at;
  }
  // The accented file's row: grouped size, date text, compression figure, stored size, volume.
  const std::string row_start = Utf8(T("Secção.doc"));
  const size_t at = r.out.find(row_start);
  ASSERT_NE(at, std::string::npos);
  // Only this row is searched, so the figures below cannot match another file's line.
  const std::string row = r.out.substr(at, r.out.find('\n', at) - at);
  EXPECT_NE(row.find("1,234"), std::string::npos) << row;
  EXPECT_NE(row.find(" 2003,14:30:08"), std::string::npos) << row;
  EXPECT_NE(row.find("normal ("), std::string::npos) << row;
  // The row ends with its volume number, 0 here.
  EXPECT_EQ(row.back(), '0');
  // An empty file stores nothing: no compression.
  const size_t empty = r.out.find(" vazio ");
  ASSERT_NE(empty, std::string::npos) << r.out;
  EXPECT_NE(r.out.substr(empty, r.out.find('\n', empty) - empty).find("nenhuma"),
            std::string::npos);
}

// Each key set is sorted before comparing, so the test does not depend on the order items()
// yields.
TEST_F(RestoreCliTest, ListJsonHasExactlyTheKeys) {
  TTestArchive a = Docs("/home/ana/docs");
  a.label = "DISCO";
  a.WriteTo(At("B.ZPV"));
  // The raw bytes let the JSON figures be checked against the file: cat_size must equal the int32
  // stored at byte 20, total_length the archive's size.
  const std::string bytes = a.Bytes();
  const TRunResult r = RunCli({"list", At("B.ZPV"), "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"author", "cat_size", "date", "label", "notes",
                                            "options", "sections", "title", "total_length",
                                            "version", "volsizes", "volume_count"}));
  EXPECT_EQ(j["version"], 102);
  EXPECT_EQ(j["label"], "DISCO");
  EXPECT_EQ(j["cat_size"], ReadInt32At(bytes, 20));
  EXPECT_EQ(j["total_length"], static_cast<int>(bytes.size()));
  EXPECT_EQ(j["date"], 37622.5);
  ASSERT_EQ(j["sections"].size(), 3u);
  const auto& s = j["sections"][0];
  std::vector<std::string> skeys;
  for (const auto& [k, v] : s.items()) skeys.push_back(k);
  std::sort(skeys.begin(), skeys.end());
  EXPECT_EQ(skeys, (std::vector<std::string>{"exclude", "file_count", "files", "include", "kind",
                                             "parent_index", "path"}));
  // Section 0 is the root folder; files[1] is Secção.doc, whose name the JSON gives in UTF-8.
  EXPECT_EQ(s["kind"], "folder");
  EXPECT_EQ(s["path"], "/home/ana/docs");
  EXPECT_EQ(s["file_count"], 2);
  const auto& f = s["files"][1];
  std::vector<std::string> fkeys;
  for (const auto& [k, v] : f.items()) fkeys.push_back(k);
  std::sort(fkeys.begin(), fkeys.end());
  EXPECT_EQ(fkeys, (std::vector<std::string>{"attr", "compressed", "data_pos", "info_pos", "kind",
                                             "name", "size", "stored_size", "time", "volume"}));
  EXPECT_EQ(f["kind"], "file");
  EXPECT_EQ(f["name"], "Secção.doc");
  EXPECT_EQ(f["size"], 1234);
  // The record at info_pos must hold its own offset in the int32 four bytes further on.
  EXPECT_EQ(ReadInt32At(bytes, f["info_pos"].get<int>() + 4), f["info_pos"].get<int>());
}

// With no check file only the structure can be verified, which the first output line says.
TEST_F(RestoreCliTest, VerifySoundAndDamaged) {
  TTestArchive a = Docs("/home/ana/docs");
  a.WriteTo(At("B.ZPV"));
  TRunResult r = RunCli({"verify", At("B.ZPV")});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "Sem ficheiro de verificação: só a estrutura pôde ser verificada.\n"
            "OK: 4 ficheiros verificados\n");
  // Section 1's first file is "b", whose content "beta" is 4 bytes; recording 3 and a total length
  // of 1 give the two problems counted below.
  a.sections[1].files[0].recorded_size = 3;
  a.total_length = 1;
  a.WriteTo(At("D.ZPV"));
  r = RunCli({"verify", At("D.ZPV")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("Comprimento total 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tamanho expandido 4 difere do tamanho registado 3"), std::string::npos);
  EXPECT_NE(r.out.find("\nERRO: 2 problemas\n"), std::string::npos) << r.out;
  // verify writes nothing to the recorded paths.
  EXPECT_FALSE(Exists("/home/ana/docs/a.txt"));
}

// An entry that expands to another length than its record says fails restore and verify alike;
// the file already at its place stays as it was.
TEST_F(RestoreCliTest, EntryOfAnotherLengthFailsRestoreAndVerify) {
  // One recorded size larger and one smaller than the 12 bytes of "doze bytes!!"; each case uses
  // its own temporary directory.
  for (const int64_t recorded : {int64_t{1000000}, int64_t{5}}) {
    SCOPED_TRACE(recorded);
    TTempDir dir;
    TTestArchive a;
    a.sections = {{dir / "out", {{"grande", "doze bytes!!"}, {"b.txt", "beta"}}}};
    a.sections[0].files[0].recorded_size = recorded;
    a.WriteTo(dir / "B.ZPV");
    // A file is placed where "grande" would go; after the failure it must still hold "antigo".
    WriteFile(dir / "out/grande", "antigo");
    // --overwrite-newer would let a sound entry replace the file placed above, so the failure can
    // only come from the length.
    TRunResult r = RunCli({"restore", dir / "B.ZPV", "--overwrite-newer"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("Erro!"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Terminado"), std::string::npos) << r.err;
    // No summary line with bytes written is printed when a file fails.
    EXPECT_EQ(r.err.find("escritos"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Não foi possível repor 1 ficheiro:\n" + dir / "out/grande"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(dir / "out/grande"), "antigo");
    EXPECT_EQ(ReadFile(dir / "out/b.txt"), "beta");
    // Only grande and b.txt are in the folder, so a failed file leaves no other file behind.
    EXPECT_EQ(ListDir(dir / "out").size(), 2u);
    r = RunCli({"verify", dir / "B.ZPV"});
    EXPECT_EQ(r.exit_code, 1);
    // 12 is the length of "doze bytes!!".
    EXPECT_NE(r.out.find("tamanho expandido 12 difere do tamanho registado " +
                         std::to_string(recorded)),
              std::string::npos)
        << r.out;
  }
}

// One file and one problem are told in the singular.
TEST_F(RestoreCliTest, VerifyCountsOneInTheSingular) {
  // One file and, after total_length is changed, one problem: both counts must use the singular.
  TTestArchive a;
  a.sections = {{"/home/ana/docs", {{"a.txt", "alfa"}}}};
  a.WriteTo(At("U.ZPV"));
  TRunResult r = RunCli({"verify", At("U.ZPV")});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "Sem ficheiro de verificação: só a estrutura pôde ser verificada.\n"
            "OK: 1 ficheiro verificado\n");
  a.total_length = 1;
  a.WriteTo(At("V.ZPV"));
  r = RunCli({"verify", At("V.ZPV")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("\nERRO: 1 problema\n"), std::string::npos) << r.out;
}

// Backup from a definition file (CRLF lines) into dest; with the given Options and VolSizes it
// must span at least two volumes, as the assert on COPIA.002 requires. The first volume is named
// after the Label.
TEST_F(RestoreCliTest, BackupThenListVerifyRestore) {
  WriteFile(At("src/a.txt"), "alfa");
  WriteFile(At("src/sub/b.bin"), Content(200000, 3));
  WriteFile(At("def.zdf"),
            "[Info]\r\nTitle=Teste\r\nLabel=COPIA\r\nDestination=" + At("dest") +
                "\r\nOptions=18\r\nVolSizes=40\r\nSections=1\r\n[Section1]\r\nPath=" + At("src") +
                "\r\nInclude=*.*\r\nRecurse=-1\r\n");
  TRunResult r = RunCli({"backup", At("def.zdf")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string first = At("dest/COPIA.ZPV");
  ASSERT_TRUE(Exists(At("dest/COPIA.002")));
  r = RunCli({"verify", first});
  // The backup also writes a check file, so verify prints only the OK line, without the
  // no-check-file note.
  EXPECT_EQ(r.out, "OK: 2 ficheiros verificados\n") << r.err;
  r = RunCli({"list", first});
  EXPECT_NE(r.out.find("Teste (Compatível)"), std::string::npos);
  EXPECT_NE(r.out.find("b.bin"), std::string::npos);
  // --first-section alone takes the backup's one section to "copia".
  r = RunCli({"restore", first, "--first-section", At("copia")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(At("copia/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("copia/sub/b.bin")), Content(200000, 3));

  // With the check file: --quick reads the volumes only; a damaged volume is named, exit 1.
  r = RunCli({"verify", "--quick", first});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("volumes verificados\n"), std::string::npos) << r.out;
  std::string second = ReadFile(At("dest/COPIA.002"));
  // Flipping one bit in the middle of volume 2; both --quick and the full verify must fail, naming
  // volume 2 first.
  second[second.size() / 2] ^= 0x20;
  WriteFile(At("dest/COPIA.002"), second);
  for (const bool quick : {true, false}) {
    r = quick ? RunCli({"verify", "--quick", first}) : RunCli({"verify", first});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(r.out.find("Volume 2 ("), 0u) << r.out;
  }
}

// A file written after the archive is newer than its copy. By default it is kept;
// --overwrite-newer replaces it. Either way its path is listed indented by two spaces.
TEST_F(RestoreCliTest, RestoreKeepsNewerFilesUnlessOverwriteNewer) {
  struct TCase {
    bool overwrite;
    const char* content;  // of the newer file after the run
    const char* said;
  };
  const TCase cases[] = {
      {false, "editado", "1 ficheiro no destino mais recente do que a cópia: mantido"},
      {true, "alfa", "1 ficheiro no destino mais recente do que a cópia: substituído"},
  };
  for (const TCase& c : cases) {
    TTempDir dir;
    TTestArchive a;
    a.sections = {{dir / "out", {{"a.txt", "alfa"}, {"b.txt", "beta"}}}};
    a.WriteTo(dir / "B.ZPV");
    WriteFile(dir / "out/a.txt", "editado");
    std::vector<std::string> args = {"restore", dir / "B.ZPV"};
    if (c.overwrite) args.push_back("--overwrite-newer");
    const TRunResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "out/a.txt"), c.content);
    EXPECT_EQ(ReadFile(dir / "out/b.txt"), "beta");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("  " + dir / "out/a.txt"), std::string::npos) << r.err;
    const bool told_kept =
        r.err.find("1 ficheiro mais recente do que a sua cópia foi mantido.") != std::string::npos;
    // The closing sentence about a kept file appears only when nothing was overwritten.
    EXPECT_EQ(told_kept, !c.overwrite) << r.err;
  }
}

// With no --target, every section goes below the --first-section folder, the unrelated /fora/dela
// as aqui/fora/dela.
TEST_F(RestoreCliTest, FirstSectionAloneSendsTheWholeBackup) {
  Docs("/home/ana/docs").WriteTo(At("B.ZPV"));
  const TRunResult r = RunCli({"restore", At("B.ZPV"), "--first-section", At("aqui")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(At("aqui/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("aqui/sub/b")), "beta");
  EXPECT_EQ(ReadFile(At("aqui/fora/dela/c")), "gama");
}

TEST_F(RestoreCliTest, VerifyCompareWritesNothingAndCounts) {
  Docs("/home/ana/docs").WriteTo(At("B.ZPV"));
  WriteFile(At("alvo/home/ana/docs/a.txt"), "alfa");
  WriteFile(At("alvo/home/ana/docs/sub/b"), "BETA");
  WriteFile(At("aqui/a.txt"), "alfa");
  WriteFile(At("aqui/Secção.doc"), Content(1234, 1));
  WriteFile(At("aqui/sub/b"), "beta");
  WriteFile(At("aqui/fora/dela/c"), "gama");
  struct TCase {
    std::vector<std::string> options;
    int exit_code;
    const char* counts;
  };
  const TCase cases[] = {
      {{"--target", At("alvo")}, 1, "Idênticos: 1, diferentes: 1, em falta: 2\n"},
      {{"--first-section", At("aqui")}, 0, "Idênticos: 4, diferentes: 0, em falta: 0\n"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"verify", At("B.ZPV"), "--compare"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TRunResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    // After the line saying that, without a check file, only the structure could be checked.
    EXPECT_EQ(r.out.find(c.counts), r.out.find('\n') + 1) << r.out;
    EXPECT_NE(r.out.find("OK: 4 ficheiros verificados\n"), std::string::npos) << r.out;
  }
  const TRunResult listed = RunCli({"verify", At("B.ZPV"), "--compare", "--target", At("alvo")});
  EXPECT_NE(listed.out.find("Diferentes do disco:\n  " + At("alvo/home/ana/docs/sub/b")),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("Em falta no disco:\n  " + At("alvo/home/ana/docs/Secção.doc") +
                            "\n  " + At("alvo/fora/dela/c")),
            std::string::npos)
      << listed.out;
  // Files below alvo are unchanged after all compare runs.
  EXPECT_EQ(FilesBelow(At("alvo")),
            (std::vector<std::string>{"home/ana/docs/a.txt", "home/ana/docs/sub/b"}));
  // --target without --compare is a usage error for verify.
  EXPECT_EQ(RunCli({"verify", At("B.ZPV"), "--target", At("alvo")}).exit_code, 2);
}

// Bytes that a terminal would take as controls: C0 but the line end and tab, DEL, C1 in UTF-8.
std::string ControlIn(const std::string& text) {
  // Returns a description of the first control byte found, or "" if none. Raw \r counts. A C1
  // control in UTF-8 is 0xC2 followed by 0x80–0x9F, so "\xC2\x9D" gives "C1 157"; a byte below
  // 0x80 after 0xC2 is caught as well.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return "byte " + std::to_string(c);
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return "C1 " + std::to_string(static_cast<unsigned char>(text[i + 1]));
  }
  return "";
}

TEST_F(RestoreCliTest, ControlCharactersFromFilesNeverReachTheTerminal) {
  // esc mixes the kinds of bytes ControlIn looks for; it is put into every text field the commands
  // below print.
  const std::string esc = "\x1b]0;dono\x07\x1b[2J\r\x9d\x90\x7f";
  TTestArchive a;
  a.title = "Contas" + esc;
  a.author = "Ana" + esc;
  a.notes = "Notas\n" + esc;
  a.sections = {{At("out"), {{"nome" + esc, "x"}, {"b", "y"}}}};
  // An entry name different from the file name makes verify and restore report a problem, so their
  // error paths print names too.
  a.sections[0].files[1].entry_name = "outro" + esc;  // a problem for verify and restore
  a.WriteTo(At("H.ZPV"));
  // The definition file for "show" carries control bytes in its title, label and path.
  WriteFile(At("h.zdf"), "[Info]\r\nTitle=T" + esc +
                             "\r\nLabel=L\x1b[1m\r\nSections=1\r\n"
                             "[Section1]\r\nPath=" +
                             At("src") + "\x1b[31m\r\nInclude=*.*\r\n");
  const std::vector<std::vector<std::string>> runs = {
      {"list", At("H.ZPV")},    {"verify", At("H.ZPV")}, {"verify", At("H.ZPV"), "--compare"},
      {"restore", At("H.ZPV")}, {"show", At("h.zdf")},   {"find", "*", At("H.ZPV")},
  };
  // Every command's stdout and stderr must be free of control bytes.
  for (const auto& args : runs) {
    const TRunResult r = RunCli(args);
    EXPECT_EQ(ControlIn(r.out), "") << args[0] << ": " << r.out;
    EXPECT_EQ(ControlIn(r.err), "") << args[0] << ": " << r.err;
    // Every command but restore must still print a '?' on stdout.
    if (args[0] != "restore") {
      EXPECT_NE(r.out.find('?'), std::string::npos) << args[0];
    }
  }
}

// A 103 catalogue whose names are not all UTF-8: in the first section, between two good files,
// and as the last file of the second section, before a third section.
TTestArchive WithBadNames(const std::string& root) {
  // "mau\xFF.txt" holds a byte that never appears in UTF-8, and "\xC3(" a lead byte followed by an
  // ASCII byte; the second bad name is the last file of its section, before the third section.
  TTestArchive a = TTestArchive::Extended();
  a.sections = {{root + "/um", {{"a.txt", "alfa"}, {"mau\xFF.txt", "x"}, {"b.txt", "beta"}}},
                {root + "/dois", {{"c.txt", "gama"}, {"\xC3(", "y"}}},
                {root + "/tres", {{"d.txt", "delta"}}}};
  return a;
}

// list shows the good names and warns about each bad one with its bytes written as \xNN.
TEST_F(RestoreCliTest, BadNameLeavesOutOnlyItsEntry) {
  WithBadNames("/orig").WriteTo(At("M.ZPV"));
  const TRunResult list = RunCli({"list", At("M.ZPV")});
  EXPECT_EQ(list.exit_code, 0) << list.err;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    EXPECT_NE(list.out.find(name), std::string::npos) << name;
  }
  EXPECT_NE(list.err.find("aviso: "), std::string::npos) << list.err;
  EXPECT_NE(list.err.find("/orig/um/mau\\xFF.txt"), std::string::npos) << list.err;
  EXPECT_NE(list.err.find("/orig/dois/\\xC3("), std::string::npos) << list.err;

  // Restore writes the four good files, reports the two bad entries and exits 1; no "Discrep" text
  // appears, so reading stays in step past both entries.
  const TRunResult r = RunCli({"restore", At("M.ZPV"), "--target", At("alvo")});
  EXPECT_EQ(ReadFile(At("alvo/orig/um/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("alvo/orig/um/b.txt")), "beta");
  EXPECT_EQ(ReadFile(At("alvo/orig/dois/c.txt")), "gama");
  EXPECT_EQ(ReadFile(At("alvo/orig/tres/d.txt")), "delta");
  EXPECT_EQ(r.exit_code, 1) << r.err;  // two entries not restored
  EXPECT_NE(r.err.find("2 ficheiros"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("mau\\xFF.txt"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Discrep"), std::string::npos) << r.err;
  // Only a.txt and b.txt are written in "um".
  EXPECT_EQ(ListDir(At("alvo/orig/um")).size(), 2u);

  // Verify reads past both entries and names them as its only problems.
  const TRunResult v = RunCli({"verify", At("M.ZPV")});
  // Both bad entries are verify's only problems.
  EXPECT_EQ(v.exit_code, 1) << v.err;
  EXPECT_NE(v.out.find("ERRO: 2 problemas"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("/orig/dois/\\xC3("), std::string::npos) << v.out;
}

// In the full format the same names are kept: list shows them escaped with no warning, and the raw
// 0xFF byte never reaches stdout.
TEST_F(RestoreCliTest, FullFormatKeepsTheBadNamesAndShowsTheirBytesEscaped) {
  TTestArchive a = TTestArchive::Full();
  a.sections = WithBadNames("/orig").sections;
  a.sections.push_back({"/orig/f\xE9rias", {{"praia.jpg", "praia"}}});
  a.WriteTo(At("F.ZPV"));
  const TRunResult list = RunCli({"list", At("F.ZPV")});
  EXPECT_EQ(list.exit_code, 0) << list.err;
  EXPECT_EQ(list.err.find("aviso"), std::string::npos) << list.err;
  for (const char* shown : {"mau\\xFF.txt", "\\xC3(", "/orig/f\\xE9rias"}) {
    EXPECT_NE(list.out.find(shown), std::string::npos) << shown << "\n" << list.out;
  }
  EXPECT_EQ(list.out.find("\xFF"), std::string::npos);

  const TRunResult json = RunCli({"list", At("F.ZPV"), "--json"});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  // The literal backslash of "\xFF" is escaped in JSON as "\\", and the C++ literal doubles each
  // backslash again.
  EXPECT_NE(json.out.find("\"name\": \"mau\\\\xFF.txt\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"path\": \"/orig/f\\\\xE9rias\""), std::string::npos) << json.out;

  const TRunResult find = RunCli({"find", "mau*", At("F.ZPV")});
  EXPECT_EQ(find.exit_code, 0) << find.err;
  EXPECT_NE(find.out.find("/orig/um\tmau\\xFF.txt\t"), std::string::npos) << find.out;

  // Restore writes the names with their raw bytes, all three files in "um".
  const TRunResult r = RunCli({"restore", At("F.ZPV"), "--target", At("alvo")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(At("alvo/orig/um/mau\xFF.txt")), "x");
  EXPECT_EQ(ReadFile(At("alvo/orig/dois/\xC3(")), "y");
  EXPECT_EQ(ReadFile(At("alvo/orig/f\xE9rias/praia.jpg")), "praia");
  EXPECT_EQ(ListDir(At("alvo/orig/um")).size(), 3u);
}

// T/tmp is a symbolic link to a folder outside T. The /tmp section must not be written through it:
// outside stays empty, the /var section is still restored, and the run exits 1, naming T/tmp/a and
// the symbolic link.
TEST_F(RestoreCliTest, TargetWithALinkBelowItWritesNothingOutside) {
  TTestArchive a;
  a.sections = {{"/tmp", {{"a", "alfa"}}}, {"/var", {{"b", "beta"}}}};
  a.WriteTo(At("L.ZPV"));
  std::filesystem::create_directories(At("T"));
  std::filesystem::create_directories(At("outside"));
  ASSERT_EQ(::symlink("../outside", At("T/tmp").c_str()), 0);
  const TRunResult r = RunCli({"restore", At("L.ZPV"), "--target", At("T")});
  EXPECT_TRUE(ListDir(At("outside")).empty());
  EXPECT_EQ(ReadFile(At("T/var/b")), "beta");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("Erro!"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(T("Não foi possível repor 1 ficheiro:")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(At("T/tmp/a")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(T("ligação simbólica")), std::string::npos) << r.err;
}

}  // namespace
}  // namespace salvor::test
