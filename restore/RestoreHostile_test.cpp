// Damaged and hostile archives, written byte by byte: every one ends with a clear error or a
// clean result, never a crash, a hang or a file outside its section's directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreHostileTest = RestoreFixture;

// Every path below root, relative to it.
std::vector<std::string> Tree(const std::string& root) {
  // Uses the error_code overloads, so a missing or unreadable root yields an empty list instead of
  // throwing, and iteration stops at the first error.
  std::vector<std::string> paths;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    paths.push_back(std::filesystem::relative(it->path(), root).string());
  }
  // Sorted so that comparisons with expected vectors do not depend on the order in which the
  // filesystem yields entries.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Holds two sections, the second a subfolder of the first, an empty file "b" and a repetitive "c".
// The allowed tree in TruncatedAtEveryOffset ({"a", "b", "s", "s/c"}) lists exactly these names.
TTestArchive Small(const std::string& out) {
  TTestArchive a;
  a.sections = {{out, {{"a", "alfa"}, {"b", ""}}}, {out + "/s", {{"c", "abcabcabcabc"}}}};
  return a;
}

// Returns the code of a TFileError thrown by f, or 0 when f returns normally. Any other exception
// type is not caught here and reaches the test.
int32_t ThrownCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const TFileError& e) {
    return e.Code();
  }
  return 0;
}

// Tries every prefix length from 0 up to one byte short of the whole archive. Each prefix must
// either throw, be refused by OpenArchive, or open and run to one of the two final stages without
// leaving stray files.
TEST_F(RestoreHostileTest, TruncatedAtEveryOffset) {
  const std::string out = At("out");
  const std::string bytes = Small(out).Bytes();
  const std::vector<std::string> allowed = {"a", "b", "s", "s/c"};
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteFile(At("T.ZPV"), bytes.substr(0, cut));
    // A fresh recorder and engine for each cut, so that no catalogue or error from a shorter
    // prefix carries over.
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    bool opened = false;
    try {
      opened = engine.OpenArchive(At("T.ZPV"), rmRestore);
    } catch (const TSalvorError&) {
      continue;  // the header or catalogue is cut: OpenArchive reports it
    }
    // The same 28-byte boundary is checked in FileThatOnlyBeginsLikeAnArchive: 27 bytes are
    // refused, 28 bytes throw.
    if (cut < 28) {  // shorter than the fixed header
      EXPECT_FALSE(opened);
      continue;
    }
    ASSERT_TRUE(opened);
    engine.Execute();
    const std::string stage = view.FinalStage();
    EXPECT_TRUE(stage == "Terminado" || stage == "Erro!") << stage;
    // Erro! must come with at least one reported error, and Terminado with none.
    EXPECT_EQ(stage == "Erro!", !view.errors.empty());
    // Only names that Small really holds may appear. A name built from damaged bytes would fail
    // here.
    for (const auto& p : Tree(out)) {
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), p), allowed.end()) << p;
    }
    // No temporary may be left, even when a file's stream is cut in the middle.
    EXPECT_TRUE(TempLeftovers().empty());
    // Clears the output so that each cut is judged only by the files it wrote itself.
    std::filesystem::remove_all(out);
  }
}

// A 60-byte prefix passes the 28-byte header but ends inside the catalogue, so OpenArchive throws
// kErrReadBeyondEnd rather than returning false.
TEST_F(RestoreHostileTest, CatalogueCutShortIsReadBeyondEnd) {
  const std::string bytes = Small(At("out")).Bytes();
  WriteFile(At("T.ZPV"), bytes.substr(0, 60));
  EXPECT_EQ(ThrownCode([&] { engine_.OpenArchive(At("T.ZPV"), rmRestore); }), kErrReadBeyondEnd);
}

// Patches one 4-byte count at a time to a huge, negative or too large value. Each must stop
// OpenArchive with kErrReadBeyondEnd instead of looping or allocating for the count.
TEST_F(RestoreHostileTest, HugeOrNegativeCountsEndAtOnce) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "alfa"}}}};
  const std::string bytes = a.Bytes();
  // The section count follows the header's fixed part and the short strings.
  const size_t section_count_at =
      28 + 1 + a.title.size() + 1 + a.author.size() + 8 + 1 + a.notes.size() + 8;
  // Guards the offset arithmetic: if the layout ever differs, the test stops here instead of
  // patching the wrong four bytes.
  ASSERT_EQ(ReadInt32At(bytes, section_count_at), 1);
  // After the 4-byte section count come the section path (one byte plus its characters) and a
  // fixed run of 1+3+1+4 bytes, then the file count.
  const size_t file_count_at = section_count_at + 4 + 1 + At("out").size() + 1 + 3 + 1 + 4;
  ASSERT_EQ(ReadInt32At(bytes, file_count_at), 1);
  const struct {
    size_t at;
    int32_t value;
  } cases[] = {{section_count_at, 0x7FFFFFFF},
               {section_count_at, -1},
               {file_count_at, 0x7FFFFFFF},
               {file_count_at, -5},
               {file_count_at, 1000}};
  for (const auto& c : cases) {
    // Each case patches a fresh copy, so only one count is wrong at a time.
    std::string hostile = bytes;
    std::string v;
    // PutInt32 writes the value in the same 4-byte form that ReadInt32At reads, so replace swaps
    // exactly the count.
    PutInt32(v, c.value);
    hostile.replace(c.at, 4, v);
    WriteFile(At("H.ZPV"), hostile);
    EXPECT_EQ(ThrownCode([&] { engine_.OpenArchive(At("H.ZPV"), rmRestore); }), kErrReadBeyondEnd)
        << c.at << " " << c.value;
  }
}

// Only "ok" is a plain name. The other seven (a parent step, either kind of separator, an empty
// name, "..", a drive prefix and an absolute path) must each be refused.
TEST_F(RestoreHostileTest, NamesThatLeaveTheSectionAreNotWritten) {
  TTestArchive a;
  a.sections = {{At("base/out"),
                 {{"../x", "1"},
                  {"a/b", "2"},
                  {"ok", "3"},
                  {"", "4"},
                  {"..", "5"},
                  {"C:y", "6"},
                  {"a\\c", "7"},
                  {"/abs", "8"}}}};
  EXPECT_EQ(Run(a), "Erro!");
  EXPECT_EQ(engine_.FailedCount(), 7);
  // The base folder holds nothing but out and out/ok: "a/b" made no subfolder and "../x" reached
  // nothing beside out.
  EXPECT_EQ(Tree(At("base")), (std::vector<std::string>{"out", "out/ok"}));
  EXPECT_FALSE(Exists(At("x")));
  EXPECT_FALSE(Exists("/abs"));
  // The seven refusals are reported together in one error message, not one message per file.
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find(T("Não foi possível repor 7 ficheiros:")), std::string::npos);
}

TEST_F(RestoreHostileTest, StoredSizePastTheEndEndsTheRun) {
  // Each stored size runs past the end of the archive: the largest int32, -1 read as a size, and
  // 100000.
  for (int32_t stored : {0x7FFFFFFF, -1, 100000}) {
    TTestArchive a;
    a.sections = {{At("out"), {{"antes", "1"}, {"longo", "abc"}, {"depois", "2"}}}};
    // Only the middle entry is damaged. The first file must still be restored, and the run must
    // stop there instead of skipping on to "depois".
    a.sections[0].files[1].entry_stored_size = stored;
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    a.WriteTo(At("S.ZPV"));
    ASSERT_TRUE(engine.OpenArchive(At("S.ZPV"), rmRestore));
    engine.Execute();
    EXPECT_EQ(view.FinalStage(), "Erro!") << stored;
    ASSERT_EQ(view.errors.size(), 1u);
    // The message is the translated lead, then the untranslated read error, then the archive path.
    EXPECT_EQ(view.errors[0], T("O arquivo está incompleto ou danificado.\n") +
                                  "Read beyond end of file\n" + At("S.ZPV"));
    EXPECT_EQ(ReadFile(At("out/antes")), "1");
    // The damaged entry leaves no partly written file.
    EXPECT_FALSE(Exists(At("out/longo")));
    EXPECT_FALSE(Exists(At("out/depois")));
  }
}

// An entry whose stream expands to another length than its record's Size is not the file that
// was backed up: restore leaves whatever is at its place, names it among the files not restored
// and ends in error; verify reports the same entry.
TEST_F(RestoreHostileTest, EntryExpandingToAnotherLengthIsNotRestored) {
  struct TCase {
    int32_t version;
    int64_t recorded;
    std::string expands_to;
    std::string counts;  // as the message writes them: expanded, then recorded
  };
  // Both versions are covered. A stream shorter than its record (12 against 1,000,000) and one
  // longer and spanning several blocks (70,000 against 100) are both tested. The message writes
  // the counts with thousands separators.
  const TCase cases[] = {
      {kArchiveVersion102, 1000000, "doze bytes!!", "12/1,000,000"},
      {kArchiveVersion103, 1000000, "doze bytes!!", "12/1,000,000"},
      // More than Size, over several blocks.
      {kArchiveVersion102, 100, Content(70000, 7), "70,000/100"},
      {kArchiveVersion103, 100, Content(70000, 7), "70,000/100"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.recorded));
    // A separate temporary folder for each case, so files from one case cannot satisfy the next.
    TTempDir dir;
    TTestArchive a = c.version == kArchiveVersion103 ? TTestArchive::Extended() : TTestArchive();
    a.sections = {{dir / "out", {{"antes", "1"}, {"grande", c.expands_to}, {"depois", "2"}}}};
    // Only the recorded size is altered; the stored stream still expands to expands_to.
    a.sections[0].files[1].recorded_size = c.recorded;
    a.WriteTo(dir / "B.ZPV");
    // An older file with a known time already sits at the entry's place, and afterwards it must
    // still read "antigo".
    WriteFile(dir / "out/grande", "antigo");
    SetFileDosTime(dir / "out/grande", DosTime(2001, 2, 3, 4, 5, 6));
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    ASSERT_TRUE(engine.OpenArchive(dir / "B.ZPV", rmRestore));
    engine.Execute();
    EXPECT_EQ(view.FinalStage(), "Erro!");
    // A run that ends in error gives no summary.
    EXPECT_TRUE(view.summaries.empty());
    ASSERT_EQ(engine.FailedCount(), 1);
    const TFailedFile& failed = engine.FailedFiles()[0];
    EXPECT_EQ(failed.name, dir / "out/grande");
    // Splitting at '/': for example "70,000/100" gives expanded "70,000" and recorded "100".
    const std::string expanded = c.counts.substr(0, c.counts.find('/'));
    const std::string recorded = c.counts.substr(c.counts.find('/') + 1);
    EXPECT_EQ(failed.reason, T("A cópia de 'grande' está danificada: expande-se em ") + expanded +
                                 T(" bytes e o catálogo regista ") + recorded + ".");
    ASSERT_EQ(view.errors.size(), 1u);
    // rfind with position 0 succeeds only when the error begins with the sentence followed by the
    // failed path.
    EXPECT_EQ(view.errors[0].rfind(T("Não foi possível repor 1 ficheiro:\n") + dir / "out/grande", 0),
              0u)
        << view.errors[0];
    // The old file is untouched, no temporary is left, the other files are restored.
    EXPECT_EQ(ReadFile(dir / "out/grande"), "antigo");
    // Exactly the three names: no temporary is left beside "grande".
    EXPECT_EQ(Tree(dir / "out"), (std::vector<std::string>{"antes", "depois", "grande"}));
    EXPECT_EQ(ReadFile(dir / "out/depois"), "2");

    // Verify reads the same archive on its own. Its line writes the numbers with std::to_string,
    // without separators (for example 70000 and 100), unlike the restore message.
    TRestoreRecorder verify_view;
    const TVerifyReport report = TArchiveVerifier(verify_view).Verify(dir / "B.ZPV");
    EXPECT_EQ(report.files_checked, 3);
    const std::string line = T("Secção 1, ficheiro 2 'grande': tamanho expandido ") +
                             std::to_string(c.expands_to.size()) +
                             T(" difere do tamanho registado ") + std::to_string(c.recorded);
    EXPECT_NE(std::find(report.problems.begin(), report.problems.end(), line),
              report.problems.end())
        << line;
  }
}

TEST_F(RestoreHostileTest, StreamEndingBeforeTheNextEntryIsAnError) {
  TTestArchive a;
  a.sections = {{At("out"), {{"a", "alfa"}, {"b", "beta"}}}};
  std::string bytes = a.Bytes();
  // From the whole length, the trailing 8 bytes, the 1+1+1+4 bytes before the stream and the
  // compressed "beta" are subtracted. The result is the offset where the second entry begins.
  const size_t second_entry =
      static_cast<size_t>(a.Bytes().size()) - 8 - (1 + 1 + 1 + 4) - Compress("beta").size();
  // The recorded length is cut too, so that the archive opens and the run meets the end.
  a.total_length = static_cast<int32_t>(second_entry + 2);
  bytes = a.Bytes();
  // The file is cut two bytes into the second entry, so "a" is whole and "b" is not.
  WriteFile(At("C.ZPV"), bytes.substr(0, second_entry + 2));
  ASSERT_TRUE(engine_.OpenArchive(At("C.ZPV"), rmRestore));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Erro!");
  EXPECT_EQ(view_.errors, std::vector<std::string>{T("O arquivo está incompleto ou danificado.\n") +
                                                   "Read beyond end of file\n" + At("C.ZPV")});
  // The file restored before the end was met stays in place.
  EXPECT_EQ(ReadFile(At("out/a")), "alfa");
}

TEST_F(RestoreHostileTest, FileThatIsNotAnArchive) {
  // Plain text is refused by OpenArchive returning false, not by an exception.
  WriteFile(At("texto.ZPV"), "Isto não é uma cópia de segurança, é um texto.");
  EXPECT_FALSE(engine_.OpenArchive(At("texto.ZPV"), rmRestore));
  EXPECT_EQ(engine_.Catalogue().SectionCount(), 0);
  EXPECT_EQ(engine_.CatalogueEnd(), 8);
  // A two-byte file and an empty file are refused in the same way.
  WriteFile(At("curto.ZPV"), "ab");
  EXPECT_FALSE(engine_.OpenArchive(At("curto.ZPV"), rmRestore));
  WriteFile(At("vazio.ZPV"), "");
  EXPECT_FALSE(engine_.OpenArchive(At("vazio.ZPV"), rmRestore));
  // A run over it restores nothing and ends cleanly.
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
}

// A missing path throws kErrFileNotFound, unlike the unreadable files above, which only return
// false.
TEST_F(RestoreHostileTest, MissingFileIsFileNotFound) {
  EXPECT_EQ(ThrownCode([&] { engine_.OpenArchive(At("nada.ZPV"), rmRestore); }), kErrFileNotFound);
}

// The version is taken from the four digits after "ZDFK": "ZDFK0203" gives 203 and "ZDFK0101"
// gives 101, while the default magic gives 102. Each Open reuses the fixture's engine.
TEST_F(RestoreHostileTest, VersionDigitsAndLabel) {
  TTestArchive a = Small(At("out"));
  a.label = "DISCO";
  ASSERT_TRUE(Open(a));
  EXPECT_EQ(engine_.Version(), 102);
  EXPECT_EQ(engine_.Catalogue().Label, "DISCO");
  EXPECT_EQ(engine_.Catalogue().Title, "Contabilidade");
  // Section(1) is the second section, the subfolder out/s.
  EXPECT_EQ(engine_.Catalogue().Section(1)->Path, At("out/s"));
  a.magic = "ZDFK0203";
  ASSERT_TRUE(Open(a));
  EXPECT_EQ(engine_.Version(), 203);
  a.magic = "ZDFK0101";
  ASSERT_TRUE(Open(a));
  EXPECT_EQ(engine_.Version(), 101);
}

TEST_F(RestoreHostileTest, FileThatOnlyBeginsLikeAnArchive) {
  // Whole archives whose version digits are not four decimal digits, and files cut inside the
  // fixed header: none is an archive, whatever follows.
  const std::string whole = Small(At("out")).Bytes();
  // A version-103 archive holding the same sections, used for its header prefix.
  const std::string whole103 = [&] {
    TTestArchive a = TTestArchive::Extended();
    a.sections = Small(At("out")).sections;
    return a.Bytes();
  }();
  // Rejected heads include non-digits, a space or a sign before the digits, and magics that are
  // short or stand alone. A 102 archive cut at 27 bytes, a 103 archive cut at 35 bytes, and a 103
  // magic followed by only 20 bytes are all rejected as well.
  const std::vector<std::string> heads = {
      "ZDFKabcd" + whole.substr(8), "ZDFK01X2" + whole.substr(8), "ZDFK 102" + whole.substr(8),
      "ZDFK-102" + whole.substr(8), "ZDFK01", "ZDFK", "ZDF", "ZDFK0102", "ZDFK0101",
      whole.substr(0, 27), whole103.substr(0, 35), "ZDFK0103" + whole.substr(8, 20)};
  for (const auto& head : heads) {
    SCOPED_TRACE(head.substr(0, 8));
    WriteFile(At("X.ZPV"), head);
    EXPECT_FALSE(engine_.OpenArchive(At("X.ZPV"), rmRestore));
    // A refused open leaves no sections behind in the catalogue.
    EXPECT_EQ(engine_.Catalogue().SectionCount(), 0);
  }
  // The whole fixed header is enough to be taken for a (damaged) archive.
  WriteFile(At("X.ZPV"), whole.substr(0, 28));
  // Once the 28 header bytes are there, a catalogue that is missing ends in kErrReadBeyondEnd
  // instead of false.
  EXPECT_EQ(ThrownCode([&] { engine_.OpenArchive(At("X.ZPV"), rmRestore); }), kErrReadBeyondEnd);
}

TEST_F(RestoreHostileTest, HeaderFieldsAndFileRecordsAreRead) {
  // Header fields and the first file's time and attributes are set away from their defaults, so
  // each value that is read back proves it was parsed.
  TTestArchive a = Small(At("out"));
  a.volume_count = 1;
  a.options = 6;
  a.volsizes = 720;
  a.notes = T("Cópia semanal");
  a.sections[0].files[0].time = DosTime(2001, 2, 3, 4, 5, 6);
  a.sections[0].files[0].attr = 33;
  ASSERT_TRUE(Open(a));
  const std::string bytes = a.Bytes();
  // CatSize is the int32 at offset 20 of the fixed header.
  EXPECT_EQ(engine_.CatSize(), ReadInt32At(bytes, 20));
  EXPECT_EQ(engine_.TotalLength(), static_cast<int32_t>(bytes.size()));
  // After a whole catalogue is read, the read position stops exactly at CatSize.
  EXPECT_EQ(engine_.CatalogueEnd(), engine_.CatSize());
  const TMyBackup& c = engine_.Catalogue();
  EXPECT_EQ(c.Notes, T("Cópia semanal"));
  EXPECT_EQ(c.VolSizes, 720);
  EXPECT_EQ(c.Date, 37622.5);
  const TFileItem item = c.Section(0)->GetFile(0);
  EXPECT_EQ(item.Name, "a");
  EXPECT_EQ(item.Size, 4);
  EXPECT_EQ(item.Time, DosTime(2001, 2, 3, 4, 5, 6));
  EXPECT_EQ(item.Attr, 33);
  // StoredSize is the compressed length of "alfa", not its 4 bytes.
  EXPECT_EQ(item.StoredSize, static_cast<int32_t>(Compress("alfa").size()));
  EXPECT_EQ(c.Section(0)->FileCount, 2);
  // A section built without an include list reads "*.*", and the first section has ParentIndex -1.
  EXPECT_EQ(c.Section(0)->IncludeText(), "*.*");
  EXPECT_EQ(c.Section(0)->ParentIndex, -1);
}

}  // namespace
}  // namespace salvor::test
