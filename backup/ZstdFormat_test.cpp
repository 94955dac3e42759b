// The full format as version 105: zstd frames at the definition's level, the set's dictionary
// for small files, contents shared between identical files, and hostile entries failing alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/EntrySelection.h"
#include "integrity/RecoveryRepair.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/LzssTestStreams.h"
#include "tests/support/RestoredTree.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

using lzss::test::RandomBytes;

// Builds n bytes of deterministic text from ten words picked by a generator seeded with seed, so
// the same seed always gives the same content. The final resize counts bytes, and some words hold
// multi-byte UTF-8 letters, so n is a byte count.
std::string Text(size_t n, uint32_t seed) {
  static const char* kWords[] = {"relatório ", "fatura ", "reunião ", "projeto ", "2026 ",
                                 "lisboa ",    "porto ",  "\n",        "notas ",   "orçamento "};
  std::mt19937 gen(seed);
  std::string text;
  while (text.size() < n) text += kWords[gen() % 10];
  text.resize(n);
  return text;
}

// The catalogue's records by file name, and the header.
struct TSetView {
  TArchiveHeader header;
  std::map<std::string, TFileItem> files;
};

// Reads the catalogue and header, then keys every file item by its section's path joined with "/"
// and the item's name. Tests look records up with Src(name), so a missing key makes at() throw and
// fails the test. A catalogue read failure is only an EXPECT, so the set comes back partly empty
// rather than stopping the test.
TSetView ReadSet(const std::string& archive) {
  TSetView set;
  TArchiveReader in(archive);
  TMyBackup catalogue;
  EXPECT_TRUE(ReadCatalogue(in, catalogue, set.header));
  for (const auto& section : catalogue.Sections) {
    for (int32_t j = 0; j < section->FileCount; ++j) {
      const TFileItem item = section->GetFile(j);
      set.files[section->Path + "/" + item.Name] = item;
    }
  }
  return set;
}

class ZstdFormatTest : public TUmaskBackupTest {
 protected:
  // Starts from the fixture's Recipe, sets the first section's recurse to -1 and asks for the full
  // format at the named compression ("fast", "normal" or "small" in these tests).
  TDefinitionRecipe FullRecipe(const std::string& compression = "normal") const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections[0].recurse = -1;
    recipe.format = "full";
    recipe.compression = compression;
    return recipe;
  }
  // Restores the archive whole below target and checks every file.
  void ExpectRestores(const std::vector<TRestoredFile>& files, const std::string& target) {
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
    // Every archive these tests restore must report version 105. OpenArchive is asserted first, so
    // Version is never read from an archive that failed to open.
    EXPECT_EQ(engine.Version(), kArchiveVersion105);
    ExpectRestoredWhole(engine, view, root_ / target, files);
  }
  // Runs the verifier over the whole archive with a recording view; callers inspect the report's
  // problems, damaged_volumes and files_checked.
  TVerifyReport Verify() {
    TRestoreRecorder view;
    TArchiveVerifier verifier(view);
    return verifier.Verify(Out("COPIA.ZPV"));
  }
};

TEST_F(ZstdFormatTest, EveryLevelStoresEachKindOfFileAndGivesItBackWhole) {
  // Each case names the storage kind the writer must choose: the empty and three-byte files stay
  // raw, random bytes stay raw because no frame would be smaller, and text or half-text files
  // become zstd frames.
  const struct {
    const char* name;
    std::string content;
    uint8_t kind;
  } files[] = {
      {"vazio", "", kStoredRaw},
      {"curto", "abc", kStoredRaw},  // a frame of three bytes is longer than they are
      {"carta.txt", Text(40000, 1), kZstdFrame},
      {"foto.jpg", RandomBytes(300000, 2), kStoredRaw},
      {"sub/livro.txt", Text(1 << 20, 3), kZstdFrame},
      {"sub/grande.log", Text(9 << 20, 4), kZstdFrame},
      {"sub/meio.bin", Text(200000, 5) + RandomBytes(200000, 6), kZstdFrame},
  };
  // Each level starts from empty source and output folders, so one level's files and archive
  // cannot carry into the next run.
  for (const char* level : {"fast", "normal", "small"}) {
    SCOPED_TRACE(level);
    std::filesystem::remove_all(Src());
    std::filesystem::remove_all(Out());
    for (const auto& f : files) WriteFile(Src(f.name), f.content);
    TRecordingView view;
    ASSERT_EQ(Backup(FullRecipe(level), view), "");
    ASSERT_EQ(view.versions.size(), 1u);
    EXPECT_NE(view.versions[0].find("105"), std::string::npos) << view.versions[0];
    EXPECT_NE(view.versions[0].find("zstd"), std::string::npos) << view.versions[0];
    const std::string archive = ReadFile(Out("COPIA.ZPV"));
    // The archive must open and close with the same eight bytes.
    EXPECT_EQ(archive.substr(0, 8), "ZDFK0105");
    EXPECT_EQ(archive.substr(archive.size() - 8), "ZDFK0105");
    const TSetView set = ReadSet(Out("COPIA.ZPV"));
    EXPECT_EQ(set.header.properties.codec, kCodecZstd);
    // fast maps to level 1, small to 19 and normal to 3; a backup at "small" must record 19 in the
    // header.
    EXPECT_EQ(set.header.properties.level,
              std::string(level) == "fast" ? 1 : std::string(level) == "small" ? 19 : 3);
    std::vector<TRestoredFile> restored;
    for (const auto& f : files) {
      const TFileItem& item = set.files.at(Src(f.name));
      EXPECT_EQ(item.Compressed, f.kind) << f.name;
      if (f.kind == kZstdFrame) {
        // A frame is accepted only when it is strictly smaller than the file: carta.txt's 40000
        // bytes of repeating words must shrink below 40000.
        EXPECT_LT(item.StoredSize, item.Size) << f.name;
      }
      restored.push_back({Src(f.name), f.content});
    }
    ExpectRestores(restored, std::string("alvo-") + level);
    const TVerifyReport report = Verify();
    EXPECT_TRUE(report.problems.empty()) << report.problems[0];
    // files_checked must count all seven entries, the empty one included.
    EXPECT_EQ(report.files_checked, static_cast<int32_t>(std::size(files)));
  }
}

TEST_F(ZstdFormatTest, ASparseFileComesBackWithItsBytes) {
  const std::string name = Src("disco.img");
  WriteFile(name, "início");
  // Grows the file to 20 MiB (20 << 20 = 20971520 bytes), zero-filled after its first bytes, so
  // nearly all of it is zero runs.
  ASSERT_EQ(::truncate(name.c_str(), 20 << 20), 0);
  {
    TByteFile f(name, TOpenMode::ReadWrite);
    f.Seek(15 << 20);
    f.Write("meio", 4);
  }
  const std::string content = ReadFile(name);
  ASSERT_EQ(Backup(FullRecipe()), "");
  const TSetView set = ReadSet(Out("COPIA.ZPV"));
  // Twenty mostly-zero megabytes must store in under 100000 bytes, yet the restore must return
  // every byte read into content above.
  EXPECT_LT(set.files.at(name).StoredSize, 100000);
  ExpectRestores({{name, content}}, "alvo");
}

TEST_F(ZstdFormatTest, SmallFilesUseTheSetsDictionaryOnlyWhenThereAreEnough) {
  const struct {
    int32_t files;
    bool dictionary;
  } cases[] = {{200, true}, {20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    std::filesystem::remove_all(Src());
    std::filesystem::remove_all(Out());
    std::vector<TRestoredFile> restored;
    for (int32_t i = 0; i < c.files; ++i) {
      const std::string name = Src("notas/n" + std::to_string(i) + ".ini");
      // Each small file differs: it holds its number and 600 + 7 * i bytes of text seeded by i, so
      // file 7 carries 649 bytes of text.
      const std::string content = "[Nota]\nNumero=" + std::to_string(i) + "\nTexto=" +
                                  Text(600 + static_cast<size_t>(i) * 7, static_cast<uint32_t>(i));
      WriteFile(name, content);
      restored.push_back({name, content});
    }
    const std::string big = Text(60000, 99);  // too large for the dictionary
    WriteFile(Src("grande.txt"), big);
    restored.push_back({Src("grande.txt"), big});
    ASSERT_EQ(Backup(FullRecipe()), "");
    const TSetView set = ReadSet(Out("COPIA.ZPV"));
    // An empty dictionary in the header means none was built.
    EXPECT_EQ(!set.header.properties.dictionary.empty(), c.dictionary);
    EXPECT_EQ(set.files.at(Src("notas/n7.ini")).Compressed,
              c.dictionary ? kZstdDictionaryFrame : kZstdFrame);
    EXPECT_EQ(set.files.at(Src("grande.txt")).Compressed, kZstdFrame);
    ExpectRestores(restored, "alvo");
    EXPECT_TRUE(Verify().problems.empty());
  }
}

TEST_F(ZstdFormatTest, IdenticalFilesAreStoredOnceAndEachRestoresAlone) {
  const std::string licence = Text(120000, 7);
  const std::string photo = RandomBytes(150000, 8);
  const std::string tiny = "igual";
  // The first copy of a content is stored, as a frame or raw. Later copies become shared
  // references. The five-byte "igual" stays raw in both x and y.
  const struct {
    const char* name;
    const std::string& content;
    uint8_t kind;
  } files[] = {
      {"a/LICENCA", licence, kZstdFrame},      {"b/LICENCA", licence, kSharedContent},
      {"c/copia.txt", licence, kSharedContent}, {"foto.jpg", photo, kStoredRaw},
      {"d/foto.jpg", photo, kSharedContent},    {"x", tiny, kStoredRaw},
      {"y", tiny, kStoredRaw},  // eight bytes or fewer are not worth a reference
  };
  for (const auto& f : files) WriteFile(Src(f.name), f.content);
  ASSERT_EQ(Backup(FullRecipe()), "");
  const TSetView set = ReadSet(Out("COPIA.ZPV"));
  std::vector<TRestoredFile> restored;
  for (const auto& f : files) {
    EXPECT_EQ(set.files.at(Src(f.name)).Compressed, f.kind) << f.name;
    restored.push_back({Src(f.name), f.content});
  }
  // Storing the 150000-byte photo twice would alone exceed 150000 + 60000 = 210000 bytes, so this
  // bound also holds the compressed licence under 60000 bytes.
  EXPECT_LT(ReadFile(Out("COPIA.ZPV")).size(), photo.size() + licence.size() / 2);
  ExpectRestores(restored, "alvo");
  EXPECT_TRUE(Verify().problems.empty());

  // Only the copies chosen: the entries they share are read, not restored.
  TRestoreRecorder view;
  TRestoreEngine engine(view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  // The include masks name LICENCA and foto.jpg. c/copia.txt matches neither, so it must stay
  // absent even though its content is shared with chosen files.
  engine.SetSelection(PickByMasks(engine.Catalogue(), {"LICENCA", "foto.jpg"}, {}));
  engine.SetTarget(root_ / "escolha");
  engine.Execute();
  EXPECT_EQ(engine.LastResult(), TRestoreStatus::Done);
  const std::string chosen = root_ / "escolha";
  EXPECT_EQ(ReadFile(chosen + Src("b/LICENCA")), licence);
  EXPECT_EQ(ReadFile(chosen + Src("d/foto.jpg")), photo);
  EXPECT_FALSE(std::filesystem::exists(chosen + Src("c/copia.txt")));
}

TEST_F(ZstdFormatTest, TheArchiveIsTheSameWhateverTheNumberOfJobs) {
  // The large files are compressed by zstd's workers: the frame must not depend on their number.
  for (int32_t i = 0; i < 120; ++i) {
    WriteFile(Src("p/f" + std::to_string(i)), Text(300 + static_cast<size_t>(i) * 31, i));
  }
  // Two identical 33 MiB files (same length, seed 5) put both the large-file path and a shared
  // reference into the archive being compared.
  WriteFile(Src("grande.txt"), Text(33 << 20, 5));
  WriteFile(Src("copia.txt"), Text(33 << 20, 5));
  WriteFile(Src("ruido"), RandomBytes(500000, 1));
  std::string first;
  for (const int32_t jobs : {1, 2, 4}) {
    // Set before each Backup, so that run uses this job count. The first run's archive is the
    // reference, and the runs with 2 and 4 jobs must match it byte for byte.
    jobs_ = jobs;
    ASSERT_EQ(Backup(FullRecipe()), "");
    const std::string archive = ReadFile(Out("COPIA.ZPV"));
    if (first.empty()) {
      first = archive;
    } else {
      EXPECT_TRUE(archive == first) << jobs << " jobs";
    }
  }
}

// Writes bytes over the archive's bytes at offset.
void Patch(const std::string& archive, int64_t offset, const std::string& bytes) {
  TByteFile file(archive, TOpenMode::ReadWrite);
  file.Seek(offset);
  file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// PutInt64 appends value's encoding; the result is exactly the bytes Patch writes over c's
// reference.
std::string Int64Bytes(int64_t value) {
  std::string out;
  PutInt64(out, value);
  return out;
}

TEST_F(ZstdFormatTest, AReferenceThatLeadsAnywhereButToAnEarlierFileFailsThatFileAlone) {
  const std::string licence = Text(120000, 7);
  WriteFile(Src("a/LICENCA"), licence);
  WriteFile(Src("b/LICENCA"), licence);
  WriteFile(Src("c/LICENCA"), licence);
  WriteFile(Src("d/nota.txt"), Text(5000, 1));
  // The lambda runs the backup before the const set is built. An EXPECT rather than an ASSERT lets
  // the lambda still return a value.
  const TSetView set = [&] {
    EXPECT_EQ(Backup(FullRecipe()), "");
    return ReadSet(Out("COPIA.ZPV"));
  }();
  const TFileItem& a = set.files.at(Src("a/LICENCA"));
  const TFileItem& b = set.files.at(Src("b/LICENCA"));
  const TFileItem& c = set.files.at(Src("c/LICENCA"));
  const TFileItem& d = set.files.at(Src("d/nota.txt"));
  // b and c must both be references to a's content, or the patched span would not be a reference.
  ASSERT_EQ(b.Compressed, kSharedContent);
  ASSERT_EQ(c.Compressed, kSharedContent);
  const std::string good = ReadFile(Out("COPIA.ZPV"));
  // Where the reference of c lies: after its entry head.
  const int64_t reference = c.DataPos + 2 + static_cast<int64_t>(c.Name.size()) + 1 + 8;
  // No target is an earlier file's data: c's own entry, d's later entry, b (itself a reference),
  // offset 0, a negative offset, 1000 bytes past the end, and three bytes into a's entry.
  const struct {
    const char* what;
    int64_t target;
  } cases[] = {
      {"a si mesma", c.DataPos},
      {"para a frente", d.DataPos},
      {"a outra referência", b.DataPos},
      {"ao catálogo", 0},
      {"negativa", -5},
      {"para lá do fim", static_cast<int64_t>(good.size()) + 1000},
      {"ao meio de uma entrada", a.DataPos + 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts from the untouched archive, so only one reference is wrong at a time.
    WriteFile(Out("COPIA.ZPV"), good);
    std::filesystem::remove(Out("COPIA.ZPC"));  // the check file would name the change first
    Patch(Out("COPIA.ZPV"), reference, Int64Bytes(k.target));
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
    engine.SetTarget(root_ / "alvo");
    engine.Execute();
    // Exactly one file fails and it is c, while a and b still restore in full.
    ASSERT_EQ(engine.FailedCount(), 1);
    EXPECT_NE(engine.FailedFiles()[0].name.find("c/LICENCA"), std::string::npos);
    const std::string target = root_ / "alvo";
    EXPECT_EQ(ReadFile(target + Src("a/LICENCA")), licence);
    EXPECT_EQ(ReadFile(target + Src("b/LICENCA")), licence);
    EXPECT_FALSE(std::filesystem::exists(target + Src("c/LICENCA")));
    const TVerifyReport report = Verify();
    EXPECT_FALSE(report.problems.empty());
    // The target is cleared so the next case cannot find a c/LICENCA left by an earlier one.
    std::filesystem::remove_all(target);
  }
}

TEST_F(ZstdFormatTest, ADamagedDictionaryIsFoundByVerifyAndRebuiltByTheRecoveryData) {
  std::vector<TRestoredFile> restored;
  for (int32_t i = 0; i < 150; ++i) {
    const std::string name = Src("cartas/c" + std::to_string(i) + ".txt");
    const std::string content = "Caro cliente " + std::to_string(i) + ",\n" + Text(900, i);
    WriteFile(name, content);
    restored.push_back({name, content});
  }
  TDefinitionRecipe recipe = FullRecipe();
  // recovery = 10 adds recovery data to the set; the repair below depends on it.
  recipe.recovery = 10;
  ASSERT_EQ(Backup(recipe), "");
  const TSetView set = ReadSet(Out("COPIA.ZPV"));
  ASSERT_FALSE(set.header.properties.dictionary.empty());
  const std::string archive = ReadFile(Out("COPIA.ZPV"));
  // find gives the first place in the raw archive where the header's dictionary bytes occur.
  const size_t at = archive.find(set.header.properties.dictionary);
  ASSERT_NE(at, std::string::npos);
  // A run of bytes in the middle of the dictionary's contents.
  const int64_t middle = static_cast<int64_t>(at + set.header.properties.dictionary.size() / 2);
  // Overwrites 64 bytes at the middle of the dictionary's stored bytes with 0x55.
  Patch(Out("COPIA.ZPV"), middle, std::string(64, '\x55'));

  const TVerifyReport damaged = Verify();
  EXPECT_FALSE(damaged.problems.empty());
  EXPECT_FALSE(damaged.damaged_volumes.empty());

  const TRepairScan scan = ScanForRepair(Out("COPIA.ZPV"));
  ASSERT_TRUE(scan.Repairable());
  RepairVolumes(scan);
  // The repair must give back the archive byte for byte, not merely make it readable.
  EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), archive);
  EXPECT_TRUE(Verify().problems.empty());
  ExpectRestores(restored, "alvo");
}

}  // namespace
}  // namespace salvor::test
