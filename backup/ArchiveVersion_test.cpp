// The choice between archive versions 102 and 103, made before a run writes anything, and what
// each choice writes: a backup that version 102 holds is written byte for byte as before; one
// that it does not hold is written as 103 and restores whole.
#include "archive/ArchiveVersion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "archive/ArchiveFormat.h"
#include "archive/FormatLimitSeam.h"
#include "backup/TBackupEngineImpl.h"
#include "platform/Cp1252.h"
#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/RestoredTree.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

// The fixture can lower the 102 stream limit through the seam. TearDown puts the limit back so a
// lowered limit never carries over into the next test.
class ArchiveVersionTest : public TBackupTest {
 protected:
  void TearDown() override {
    // The limit is put back before the base TearDown runs.
    Max102StreamLength() = kMax102StreamLength;
    TBackupTest::TearDown();
  }
  // Runs the recipe; returns the version recorded by the view (with its reason) after checking
  // that the archive's magic says the same.
  std::string VersionOf(const TDefinitionRecipe& recipe, TVersionReason* kind = nullptr) {
    // A run records one version and one choice. Anything other than one version is a failure, and
    // the early return keeps at(0) from being reached when none was recorded.
    TRecordingView view;
    const std::string error = Backup(recipe, view);
    EXPECT_EQ(error, "");
    EXPECT_EQ(view.versions.size(), 1u);
    if (view.versions.empty()) return "";
    if (kind != nullptr) *kind = view.choices.at(0).kind;
    // The first eight bytes of the archive are its magic: "ZDFK0" followed by the version's three
    // digits, for example "ZDFK0103".
    const std::string magic = ReadFile(Out("COPIA.ZPV")).substr(0, 8);
    EXPECT_EQ(magic, "ZDFK0" + view.versions[0].substr(0, 3));
    return view.versions[0];
  }
  void SetTime(const std::string& path, int64_t time) {
    // Access time and modification time are both set, so the time the backup records for the file
    // is known in advance.
    const struct utimbuf times = {static_cast<time_t>(time), static_cast<time_t>(time)};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }
};

// The expected sizes follow size + size/8 + 1 for a non-empty size, and 0 for an empty one. For
// example 8 gives 8 + 1 + 1 = 10, 16 gives 16 + 2 + 1 = 19, and 32000 gives 32000 + 4000 + 1 =
// 36001.
TEST(WorstStoredSizeTest, EveryByteALiteralWithItsFlagBytes) {
  const struct {
    int64_t size, worst;
  } cases[] = {{0, 0}, {1, 2}, {7, 8}, {8, 10}, {9, 11}, {16, 19}, {32000, 36001}};
  for (const auto& c : cases) EXPECT_EQ(WorstStoredSize(c.size), c.worst) << c.size;
  // No stream is longer: random bytes (no matches at all) and runs of eight literals.
  for (const size_t n : {1u, 8u, 15u, 64u, 1000u}) {
    std::string bytes(n, '\0');
    unsigned x = 12345;
    // A linear congruential step with a fixed seed takes bits above the low sixteen, so the same
    // pseudo-random bytes come back on every run.
    for (auto& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    // The compressed length must never pass the bound; otherwise a stream judged to fit version
    // 102 could still overrun the limit.
    EXPECT_LE(static_cast<int64_t>(Compress(bytes).size()), WorstStoredSize(int64_t(n))) << n;
  }
}

// Each case changes a fresh recipe. The result must start with "102", or with "103 " followed by
// the start of the reason, and the reason kind must match.
TEST_F(ArchiveVersionTest, ChoiceFollowsWhatVersion102CanHold) {
  const std::string deep = std::string(200, 'p') + "/" + std::string(100, 'q');
  const struct {
    const char* what;
    std::function<void(TDefinitionRecipe&)> change;
    std::string expected;  // "102", or "103 " + a part of the reason
    // The default kind is Text; the "fits" cases expect None and the lowered-limit case expects
    // Size.
    TVersionReason kind = TVersionReason::Text;
  } cases[] = {
      {"fits", [](TDefinitionRecipe&) {}, "102", TVersionReason::None},
      {"section path over 255 bytes",
       [&](TDefinitionRecipe& r) {
         WriteFile(Src(deep + "/f.txt"), "fundo");
         // The file lies below the deep directory, so the section has to descend into
         // subdirectories for the long path to be met.
         r.sections[0].recurse = -1;
       },
       "103 " + T("o caminho ") + Src(deep) + T(" tem mais de 255 bytes")},
      {"backslash in a name",
       [this](TDefinitionRecipe&) { WriteFile(Src("a\\b.txt"), "x"); },
       "103 " + T("o nome ") + Src("a\\b.txt") + T(" tem \"\\\" ou começa por uma unidade")},
      {"drive prefix", [this](TDefinitionRecipe&) { WriteFile(Src("C:x.txt"), "x"); },
       "103 " + T("o nome ") + Src("C:x.txt") + T(" tem \"\\\" ou começa por uma unidade")},
      {"backslash in a directory",
       [this](TDefinitionRecipe& r) {
         WriteFile(Src("d\\e/f.txt"), "x");
         r.sections[0].recurse = -1;
       },
       "103 " + T("o caminho ") + Src("d\\e") + T(" tem \"\\\" ou começa por uma unidade")},
      {"name beyond Windows-1252", [this](TDefinitionRecipe&) { WriteFile(Src("写真.jpg"), "x"); },
       "103 " + T("o nome ") + Src("写真.jpg") + T(" tem caracteres que a versão antiga do formato não guarda")},
      {"name within Windows-1252", [this](TDefinitionRecipe&) { WriteFile(Src("Março €.txt"), "x"); },
       "102", TVersionReason::None},
      {"title beyond Windows-1252", [](TDefinitionRecipe& r) { r.title = "Фото"; },
       "103 " + T("o título tem caracteres que a versão antiga do formato não guarda")},
      {"long title", [](TDefinitionRecipe& r) { r.title = std::string(256, 't'); },
       "103 " + T("o título tem mais de 255 bytes")},
      {"long notes", [](TDefinitionRecipe& r) { r.notes = std::string(300, 'n'); },
       "103 " + T("as notas tem mais de 255 bytes")},
      {"long masks",
       [](TDefinitionRecipe& r) { r.sections[0].exclude = std::string(256, '?'); },
       "103 " + T("as máscaras da secção ") + Src()},
      {"stream over the lowered limit", [](TDefinitionRecipe&) { Max102StreamLength() = 100; },
       "103 " + T("a cópia pode passar 100 bytes"), TVersionReason::Size},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The source tree is rebuilt for each case so that files from earlier cases cannot change the
    // choice.
    std::filesystem::remove_all(Src());
    WriteFile(Src("a.txt"), "um ficheiro");
    TDefinitionRecipe recipe = Recipe();
    c.change(recipe);
    TVersionReason kind = TVersionReason::None;
    const std::string version = VersionOf(recipe, &kind);
    EXPECT_EQ(version.substr(0, c.expected.size()), c.expected) << version;
    EXPECT_EQ(kind, c.kind);
    // A case may have lowered the limit; later cases expect the default.
    Max102StreamLength() = kMax102StreamLength;
  }
}

TEST_F(ArchiveVersionTest, LimitIsTheWorstCaseLengthOfThe102Stream) {
  const std::string content(80, 'z');
  WriteFile(Src("a.txt"), content);
  // Header (48), magics (16), "Teste", "Autor", empty notes; the section; one record and entry.
  const int64_t section = 1 + static_cast<int64_t>(Src().size()) + 4 + 1 + 8;
  // Each text takes one length byte plus its bytes: "Teste" and "Autor" take 6 each, the empty
  // notes take 1, and the name "a.txt" adds 6 to both the record and the entry.
  // WorstStoredSize(80) is 80 + 10 + 1 = 91.
  const int64_t worst = 48 + 16 + 6 + 6 + 1 + section + (29 + 6) + (5 + 6) + WorstStoredSize(80);
  // At exactly the worst length the backup still fits 102; one byte less must switch it to 103, so
  // equality counts as fitting.
  Max102StreamLength() = worst;
  EXPECT_EQ(VersionOf(Recipe()), "102");
  Max102StreamLength() = worst - 1;
  EXPECT_EQ(VersionOf(Recipe()).substr(0, 3), "103");
}

// The expected archive is built independently by TTestArchive and compared byte for byte with what
// the backup wrote.
TEST_F(ArchiveVersionTest, FittingBackupIsByteForByteTheDescribedFormat) {
  const struct {
    const char* name;
    std::string content;
    int64_t time;
  } files[] = {{"B.txt", "segundo ficheiro, segundo ficheiro", 1400000000},
               {"a.txt", std::string(3000, 'a') + "fim", 1500000000},
               {"vazio", "", 1600000000}};
  for (const auto& f : files) {
    WriteFile(Src(f.name), f.content);
    SetTime(Src(f.name), f.time);
  }
  ASSERT_EQ(Backup(Recipe()), "");
  TTestArchive expected;
  expected.label = "COPIA";
  expected.title = "Teste";
  expected.author = "Autor";
  expected.notes = "";
  expected.date = 37622;
  TTestSection section(Src());
  // Compared without case, "a.txt" comes before "B.txt", although 'B' (0x42) comes before 'a'
  // (0x61) in byte order.
  for (const size_t k : {1u, 0u, 2u}) {  // sorted without regard to case
    TTestFile file(files[k].name, files[k].content);
    file.time = DosTimeFromUnix(files[k].time);
    section.files.push_back(file);
  }
  expected.sections = {section};
  EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), expected.Bytes());
}

TEST_F(ArchiveVersionTest, LoweredLimitWritesVersion103ThatRestoresWhole) {
  const struct {
    const char* name;
    std::string content;
    int mode;
    int64_t time;
  } files[] = {{"privado", "segredo", 0600, 1500000000},
               {"script.sh", "#!/bin/sh\n", 0755, 1600000000},
               {"grande.bin", std::string(70000, 'g'), 0644, 1700000000}};
  for (const auto& f : files) {
    WriteFile(Src(f.name), f.content);
    ASSERT_EQ(::chmod(Src(f.name).c_str(), static_cast<mode_t>(f.mode)), 0);
    SetTime(Src(f.name), f.time);
  }
  // The 70000-byte file alone is far beyond 1000 bytes in the worst case, so version 103 is
  // written.
  Max102StreamLength() = 1000;
  EXPECT_EQ(VersionOf(Recipe()).substr(0, 3), "103");

  TRestoreRecorder view;
  TRestoreEngine engine(view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  EXPECT_EQ(engine.Version(), 103);
  std::vector<TRestoredFile> restored;
  for (const auto& f : files) restored.push_back({Src(f.name), f.content, f.mode, f.time});
  // The archive is restored under root_/alvo, and each file is checked against the path, content,
  // mode and time listed above.
  ExpectRestoredWhole(engine, view, root_ / "alvo", restored);
}

TEST(AddStreamSizeTest, ThirtyTwoBitLimitHoldsForVersion102Only) {
  constexpr int64_t k32 = std::numeric_limits<int32_t>::max();
  constexpr int64_t k64 = std::numeric_limits<int64_t>::max();
  const struct {
    int64_t a, b;
    int32_t version;
    bool overflows;
  } cases[] = {{k32 - 1, 1, 102, false}, {k32, 1, 102, true},   {0, k32 + 1, 102, true},
               {k32, 1, 103, false},     {k32, k32, 103, false}, {k64 - 1, 1, 103, false},
               {k64, 1, 103, true},      {1, k64, 103, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b) + " v" +
                 std::to_string(c.version));
    if (c.overflows) {
      EXPECT_THROW(AddStreamSize(c.a, c.b, c.version), TOverflowError);
    } else {
      EXPECT_EQ(AddStreamSize(c.a, c.b, c.version), c.a + c.b);
    }
  }
}


// The run window's note names the format as the editor does and, for the compatible format's
// recent version, what the old version could not keep; nothing for 102, and never a number.
TEST(PlainArchiveVersionNoteTest, SaysWhatTheOldVersionCouldNotKeep) {
  // An empty begins means the note must be empty. This is the case for version 102.
  struct TCase {
    TArchiveChoice choice;
    std::string begins;
  } cases[] = {
      {{kArchiveVersion102, "", TVersionReason::None, ""}, ""},
      {{kArchiveVersion103, "o nome a/b\\c tem \"\\\" ou começa por uma unidade",
        TVersionReason::Text, ""},
       "Formato Compatível, versão recente (nomes"},
      // The kind decides, whatever words the reason has.
      {{kArchiveVersion103, "a cópia pode passar 2.147.483.647 bytes, o maior tamanho do formato "
                            "102", TVersionReason::Size, ""},
       "Formato Compatível, versão recente (cópia muito grande)"},
      {{kArchiveVersion103, "ficheiros privados, 2 (a/k, …), que o formato 102 restauraria",
        TVersionReason::PrivateFiles, ""},
       "Formato Compatível, versão recente (ficheiros privados)"},
      {{kArchiveVersion103, "", TVersionReason::Size, ""},
       "Formato Compatível, versão recente (cópia muito grande)"},
      {{kArchiveVersion104, "", TVersionReason::Full, ""}, "Formato Completo: guarda"},
      // The full format names its codec and level first.
      {{kArchiveVersion105, "compressão zstd 19 (máxima)", TVersionReason::Full,
        "zstd 19 (máxima)"},
       "Formato Completo, zstd 19 (máxima)"},
  };
  for (const TCase& c : cases) {
    const std::string note = PlainArchiveVersionNote(c.choice);
    if (c.begins.empty()) {
      EXPECT_EQ("", note) << c.choice.version;
    } else {
      // rfind with position 0 returns 0 only when the note starts with begins.
      EXPECT_EQ(0u, note.rfind(c.begins, 0)) << note;
      // No version number and no "Format=" may appear anywhere in the note.
      for (const char* number : {"102", "103", "104", "105", "Format="}) {
        EXPECT_EQ(std::string::npos, note.find(number)) << note;
      }
    }
  }
}

}  // namespace
}  // namespace salvor::test
