// The link entries of a full-format archive: made once every file is written, never through a
// link; a hostile link entry is refused alone, named and counted, and the rest restores; a
// second archive restored into the same folder never writes through a link the first made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "archive/ArchiveFormat.h"
#include "archive/LinkEntries.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreLinkEntriesTest = RestoreFixture;

// The target is both the content, so the record's size is its length, and the stored bytes. The
// kSymbolicLink marker sets the entry kind.
TTestFile SymbolicLink(const std::string& name, const std::string& target) {
  TTestFile f(name, target);
  f.stored = target;
  f.compressed = kSymbolicLink;
  f.mode = 0777;
  return f;
}

// A hard link entry naming the entry at data_pos; size: the file's length.
TTestFile HardLink(const std::string& name, int64_t data_pos, size_t size) {
  // The '?' content only sets the record's size. The stored bytes hold the data position that
  // HardLinkBytes encodes.
  TTestFile f(name, std::string(size, '?'));
  f.stored = HardLinkBytes(data_pos);
  f.compressed = kHardLink;
  return f;
}

// The DataPos of file f of section s of the archive.
int64_t DataPosOf(const TTestArchive& archive, const std::string& scratch, int32_t s, int32_t f) {
  // Writes the archive and opens it with a separate engine, since an entry's position is only
  // known once the archive is laid out. Callers write a placeholder first, then patch in the
  // position this returns.
  archive.WriteTo(scratch);
  TRestoreRecorder view;
  TRestoreEngine engine(view);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_TRUE(engine.OpenArchive(scratch, rmRestore));
  return engine.Catalogue().Section(s)->GetFile(f).DataPos;
}

std::string LinkTarget(const std::string& path) {
  std::error_code ec;
  // Returns an empty string when the path is missing or is not a link, because the error_code
  // overload returns an empty path then.
  return std::filesystem::read_symlink(path, ec).string();
}

TEST_F(RestoreLinkEntriesTest, EveryKindComesBackAndHardLinksShareTheirFile) {
  TTestArchive a = TTestArchive::Full();
  // A relative link, a link to its own folder and a dangling absolute link are each made exactly
  // as recorded.
  a.sections = {{At("out"), {{"a.txt", "conteúdo"}, SymbolicLink("l", "a.txt")}},
                {At("out/sub"), {SymbolicLink("pasta", "../sub"), SymbolicLink("q", "/nao/existe")}}};
  // 9 is the length of "conteúdo" in UTF-8, where "ú" takes two bytes. The position 0 is replaced
  // on the next line.
  a.sections[1].files.push_back(HardLink("b.txt", 0, 9));
  a.sections[1].files.back().stored = HardLinkBytes(DataPosOf(a, At("scratch"), 0, 0));
  EXPECT_EQ(Run(a), "Terminado") << (view_.errors.empty() ? "" : view_.errors[0]);
  EXPECT_EQ(LinkTarget(At("out/l")), "a.txt");
  EXPECT_EQ(LinkTarget(At("out/sub/pasta")), "../sub");
  EXPECT_EQ(LinkTarget(At("out/sub/q")), "/nao/existe");
  struct stat first {}, second {};
  ASSERT_EQ(::lstat(At("out/a.txt").c_str(), &first), 0);
  ASSERT_EQ(::lstat(At("out/sub/b.txt").c_str(), &second), 0);
  // The same inode and a link count of 2 show that b.txt shares a.txt's data instead of being a
  // copy.
  EXPECT_EQ(first.st_ino, second.st_ino);
  EXPECT_EQ(first.st_nlink, 2u);

  // Chosen alone, the hard link gets a copy of the file it shares.
  std::filesystem::remove_all(At("out"));
  // Only section 1, file 2 is picked: b.txt, after "pasta" and "q".
  TEntryPicks picks = PickAll(engine_.Catalogue(), false);
  picks[1][2] = true;
  engine_.SetSelection(picks);
  view_ = TRestoreRecorder();
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  // Restored without its first file, the hard link still gets the content.
  EXPECT_EQ(ReadFile(At("out/sub/b.txt")), "conteúdo");
  EXPECT_FALSE(Exists(At("out/a.txt")));
}

TEST_F(RestoreLinkEntriesTest, AHostileLinkEntryIsRefusedAloneAndTheRestRestores) {
  const std::string out = At("outside");
  struct TCase {
    const char* what;
    std::vector<TTestSection> sections;  // below the test directory
    std::vector<std::string> refused;    // relative
    const char* reason;
    // A hook to patch an entry once positions are known. It runs after the paths are made absolute
    // and "ok" is inserted.
    std::function<void(TTestArchive&)> adjust = {};
  };
  const TCase cases[] = {
      {"an empty target", {{"out", {SymbolicLink("l", "")}}}, {"out/l"}, "sem destino"},
      {"a target holding NUL", {{"out", {SymbolicLink("l", std::string("a\0b", 3))}}}, {"out/l"},
       "NUL"},
      {"a name ..", {{"out/sub", {SymbolicLink("..", out)}}}, {"out/sub/.."}, "nome inválido"},
      {"an absolute name", {{"out", {SymbolicLink(out + "/x", "y")}}}, {"out/" + out + "/x"},
       "nome inválido"},
      {"a path through a link of the archive",
       {{"out", {SymbolicLink("sub", out)}}, {"out/sub", {SymbolicLink("x", "y")}}},
       {"out/sub/x"}, "ligação simbólica"},
      {"a link over a folder holding restored files",
       {{"out", {SymbolicLink("d", out)}}, {"out/d", {{"f", "dentro"}}}}, {"out/d"},
       "substituiria uma pasta"},
      {"a size that is not the target's",
       {{"out", {[&] {
          TTestFile f = SymbolicLink("l", "abc");
          // The record says 9 bytes while the target "abc" has 3.
          f.recorded_size = 9;
          return f;
        }()}}},
       {"out/l"}, "tamanho"},
      {"a hard link to no entry", {{"out", {HardLink("h", 12345, 4)}}}, {"out/h"},
       "não refere um ficheiro anterior"},
      {"a hard link to a symbolic link",
       {{"out", {SymbolicLink("l", "alvo"), HardLink("h", 0, 4)}}}, {"out/h"},
       "não refere um ficheiro anterior",
       [&](TTestArchive& a) {
         // Index 2 and file 1 because "ok" is inserted at the front first, which shifts every
         // entry of the first section by one.
         a.sections[0].files[2].stored = HardLinkBytes(DataPosOf(a, At("scratch"), 0, 1));
       }},
      {"a hard link to a later file",
       {{"out", {HardLink("h", 0, 5)}}, {"out/z", {{"depois", "tarde"}}}}, {"out/h"},
       "não refere um ficheiro anterior",
       [&](TTestArchive& a) {
         // files[1] is the hard link after "ok", and it points at the first file of the later
         // section.
         a.sections[0].files[1].stored = HardLinkBytes(DataPosOf(a, At("scratch"), 1, 0));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(At("out"));
    std::filesystem::remove_all(out);
    // Each case starts with a fresh outside folder holding only "victim".
    WriteFile(out + "/victim", "old");
    TTestArchive a = TTestArchive::Full();
    a.sections = c.sections;
    for (auto& s : a.sections) s.path = At(s.path);
    // A plain file before the hostile entry, which must be restored anyway.
    a.sections[0].files.insert(a.sections[0].files.begin(), TTestFile("ok", "alfa"));
    if (c.adjust) c.adjust(a);
    view_ = TRestoreRecorder();
    EXPECT_EQ(Run(a), "Erro!");
    EXPECT_EQ(ReadFile(At(c.sections[0].path + "/ok")), "alfa");
    std::vector<std::string> refused, expected;
    for (const auto& f : engine_.FailedFiles()) refused.push_back(f.name);
    for (const auto& r : c.refused) expected.push_back(At(r));
    // Only the hostile entry is refused, named by its full path.
    EXPECT_EQ(refused, expected);
    ASSERT_EQ(view_.errors.size(), 1u);
    EXPECT_NE(view_.errors[0].find(T("Não foi possível repor 1 ficheiro")), std::string::npos);
    EXPECT_NE(view_.errors[0].find(T(c.reason)), std::string::npos) << view_.errors[0];
    // Nothing appeared outside and the victim is unchanged.
    EXPECT_EQ(ListDir(out), std::vector<std::string>{"victim"});
    EXPECT_EQ(ReadFile(out + "/victim"), "old");
  }
}

TEST_F(RestoreLinkEntriesTest, ASecondArchiveNeverWritesThroughALinkTheFirstMade) {
  const std::string out = At("outside");
  WriteFile(out + "/victim", "old");
  const std::string dest = At("T");
  TTestArchive first = TTestArchive::Full();
  // Restored below dest, "/dest" becomes dest + "/dest". There the first archive leaves "d", a
  // link to the outside folder, and "f", a link to the victim.
  first.sections = {{"/dest", {SymbolicLink("d", out), SymbolicLink("f", out + "/victim")}}};
  ASSERT_TRUE(Open(first));
  engine_.SetTarget(dest);
  engine_.Execute();
  ASSERT_EQ(view_.FinalStage(), "Terminado");
  ASSERT_EQ(LinkTarget(dest + "/dest/d"), out);

  TTestArchive second = TTestArchive::Full();
  // The second archive writes a file over "f" and puts both a file and a link below "d".
  second.sections = {{"/dest", {{"f", "novo"}}}, {"/dest/d", {{"x", "dentro"}, SymbolicLink("y", "z")}}};
  view_ = TRestoreRecorder();
  ASSERT_TRUE(Open(second, "C.ZPV"));
  engine_.SetTarget(dest);
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  std::vector<std::string> refused;
  for (const auto& f : engine_.FailedFiles()) refused.push_back(f.name);
  // Both entries below the link "d" are refused, the symbolic link "y" as well as the file "x".
  EXPECT_EQ(refused, (std::vector<std::string>{dest + "/dest/d/x", dest + "/dest/d/y"}));
  // The link at f is replaced by the file, never written through.
  EXPECT_TRUE(LinkTarget(dest + "/dest/f").empty());
  EXPECT_EQ(ReadFile(dest + "/dest/f"), "novo");
  EXPECT_EQ(ListDir(out), std::vector<std::string>{"victim"});
  EXPECT_EQ(ReadFile(out + "/victim"), "old");
}

TEST_F(RestoreLinkEntriesTest, AHardLinkGetsTheEntryItNamesNotALaterFileOfTheSameName) {
  // A hostile archive: "a" twice in one folder, hard links to the first "a" before and after the
  // second one.
  TTestArchive a = TTestArchive::Full();
  a.sections = {{At("out"),
                 {{"a", "primeiro X"}, HardLink("b", 0, 10), {"a", "segundo Y"},
                  HardLink("c", 0, 10)}}};
  // Both hard links are patched to name the first "a" by its position.
  const int64_t first = DataPosOf(a, At("scratch"), 0, 0);
  a.sections[0].files[1].stored = HardLinkBytes(first);
  a.sections[0].files[3].stored = HardLinkBytes(first);

  a.WriteTo(At("B.ZPV"));
  TRestoreRecorder verify_view;
  TArchiveVerifier verifier(verify_view);
  const TVerifyReport report = verifier.Verify(At("B.ZPV"));
  // Verify flags the repeated name as the only problem.
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find(T("'a': nome repetido na pasta ") + At("out")),
            std::string::npos)
      << report.problems[0];

  // Restore still ends cleanly. The second "a" replaces the first on disk, but both "b" and "c"
  // get the first entry's content, even "c", which comes after the second "a".
  EXPECT_EQ(Run(a), "Terminado") << (view_.errors.empty() ? "" : view_.errors[0]);
  EXPECT_EQ(ReadFile(At("out/a")), "segundo Y");
  EXPECT_EQ(ReadFile(At("out/b")), "primeiro X");
  EXPECT_EQ(ReadFile(At("out/c")), "primeiro X");
}

}  // namespace
}  // namespace salvor::test
