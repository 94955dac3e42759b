// The archive stream as written: helpers, then whole archives parsed back field by field and
// checked against the formulas of the format.
#include "archive/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "archive/ArchiveText.h"
#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/TestArchive.h"

namespace salvor::test {
namespace {

// A length of 256 or 600 still stores 255 bytes, with a length byte of 255, so ShortStringSize
// gives 256.
TEST(ArchiveFormatTest, ShortStringHoldsAtMost255Bytes) {
  const struct {
    size_t length;
    size_t stored;
  } cases[] = {{0, 0}, {1, 1}, {255, 255}, {256, 255}, {600, 255}};
  for (const auto& c : cases) {
    const std::string text(c.length, 'x');
    std::string out;
    PutShortString(out, text);
    ASSERT_EQ(out.size(), c.stored + 1) << c.length;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.stored);
    EXPECT_EQ(ShortStringSize(text), static_cast<int32_t>(c.stored + 1));
  }
}

// 0x01020304 comes out as bytes 04 03 02 01, and -2 as FE FF FF FF. 1.0 has the bits
// 0x3FF0000000000000, which are written low byte first and so end in F0 3F.
TEST(ArchiveFormatTest, IntegersAndDatesAreLittleEndian) {
  std::string out;
  PutInt32(out, 0x01020304);
  PutInt32(out, -2);
  PutDouble(out, 1.0);
  EXPECT_EQ(out.substr(0, 8), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8));
  EXPECT_EQ(out.substr(8), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
}

TEST(ArchiveFormatTest, LabelFieldIsCutOrPaddedToEightBytes) {
  EXPECT_EQ(LabelField("AB"), std::string("AB\0\0\0\0\0\0", 8));
  EXPECT_EQ(LabelField("CONTAS"), std::string("CONTAS\0\0", 8));
  EXPECT_EQ(LabelField("ABCDEFGH"), "ABCDEFGH");
  EXPECT_EQ(LabelField("CONTABILIDADE"), "CONTABIL");
}

// Each case gives the field bytes, the label a reader gets back and whether that label is whole.
// LabelOfField over the field must give the same read-back label, so the writer and the reader
// agree.
TEST(ArchiveFormatTest, LabelAsStoredPerVersion) {
  const struct {
    int32_t version;
    std::string label, field, read_back;
    bool whole;
  } cases[] = {
      {kArchiveVersion102, "COPIA", std::string("COPIA\0\0\0", 8), "COPIA", true},
      {kArchiveVersion103, "COPIA", std::string("COPIA\0\0\0", 8), "COPIA", true},
      {kArchiveVersion102, "SEGURANCA", "SEGURANC", "SEGURANC", false},
      // Eight characters: eight Windows-1252 bytes, nine UTF-8 bytes.
      {kArchiveVersion102, T("Cópia123"), "C\xF3pia123", T("Cópia123"), true},
      {kArchiveVersion103, T("Cópia123"), T("Cópia12"), T("Cópia12"), false},
      {kArchiveVersion103, T("Cópia12"), T("Cópia12"), T("Cópia12"), true},
      // A character never cut in two: the field keeps what fits whole.
      {kArchiveVersion103, T("ABCDEFGé"), std::string("ABCDEFG\0", 8), "ABCDEFG", false},
      {kArchiveVersion103, T("Фото"), T("Фото"), T("Фото"), true},
      {kArchiveVersion103, T("ФотоФ"), std::string(T("Фото")), T("Фото"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.label);
    const TStoredLabel stored = StoredLabel(c.version, c.label);
    EXPECT_EQ(stored.field, c.field);
    EXPECT_EQ(stored.label, c.read_back);
    EXPECT_EQ(stored.whole, c.whole);
    EXPECT_EQ(LabelOfField(c.version, stored.field), c.read_back);
  }
  // Version 102 cannot encode it at all: the writer never gets there (version 103 is chosen).
  EXPECT_THROW(StoredLabel(kArchiveVersion102, T("Фото")), TFileError);
}

// Version 103 puts a two-byte little-endian length before the text, so 65535 bytes is the most it
// keeps. In the last case, 65534 'x' plus the two-byte é would make 65536 bytes, and cutting at
// 65535 would split é, so only 65534 bytes are kept.
TEST(ArchiveFormatTest, Version103TextHasA16BitLengthAndIsCutBetweenCharacters) {
  const std::string e_acute = "\xC3\xA9";  // two bytes in UTF-8
  const struct {
    std::string text;
    size_t stored;
  } cases[] = {{"", 0},
               {"abc", 3},
               {std::string(300, 'x'), 300},
               {std::string(65535, 'x'), 65535},
               {std::string(65536, 'x'), 65535},
               {std::string(65534, 'x') + e_acute, 65534}};  // the last character would not fit
  for (const auto& c : cases) {
    std::string out;
    PutTextField(out, kArchiveVersion103, c.text);
    ASSERT_EQ(out.size(), c.stored + 2) << c.text.size();
    // Reassembles the 16-bit length from its low byte and then its high byte.
    EXPECT_EQ(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8,
              static_cast<int>(c.stored));
    EXPECT_EQ(out.substr(2), c.text.substr(0, c.stored));
    EXPECT_EQ(TextFieldSize(kArchiveVersion103, c.text), static_cast<int64_t>(c.stored + 2));
  }
  // é would take bytes 8 and 9, so the field keeps "ABCDEFG" and pads the eighth byte with NUL.
  EXPECT_EQ(LabelField("ABCDEFG" + e_acute, kArchiveVersion103), std::string("ABCDEFG\0", 8));
}

TEST(ArchiveFormatTest, ArchiveTextIsWindows1252In102AndUtf8In103) {
  const std::string text = T("Secção");
  EXPECT_EQ(ToArchiveText(kArchiveVersion102, text), "Sec\xE7\xE3o");
  EXPECT_EQ(ToArchiveText(kArchiveVersion103, text), "Sec\xC3\xA7\xC3\xA3o");
  EXPECT_EQ(FromArchiveText(kArchiveVersion103, "Sec\xC3\xA7\xC3\xA3o"), text);
  EXPECT_EQ(FromArchiveText(kArchiveVersion102, "Sec\xE7\xE3o"), text);
  // Every byte is a 102 text; a text that Windows-1252 cannot hold is no 102 text.
  EXPECT_EQ(FromArchiveText(kArchiveVersion102, "\x80\x81"), "€\xC2\x81");
  std::string stored;
  EXPECT_FALSE(TryToArchiveText(kArchiveVersion102, "Фото", stored));
  // A lone E9 byte is not UTF-8, so it is refused as a 103 text.
  EXPECT_FALSE(TryToArchiveText(kArchiveVersion103, "f\xE9", stored));
  EXPECT_THROW(ToArchiveText(kArchiveVersion102, "写真"), TFileError);
  // Stored bytes that are not UTF-8 are a damaged text, named in the error.
  for (const std::string bad : {"\xC3", "a\xFF" "b", "\xE2\x82"}) {
    try {
      FromArchiveText(kArchiveVersion103, bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const TFileError& e) {
      EXPECT_EQ(e.Code(), kErrInvalidFilename);
    }
  }
}

TEST(ArchiveFormatTest, VolumeExtensions) {
  const std::map<int32_t, std::string> cases = {
      {1, "ZPV"}, {2, "002"}, {10, "010"}, {123, "123"}, {999, "999"}};
  for (const auto& [k, ext] : cases) EXPECT_EQ(VolumeExtension(k), ext) << k;
}

// Gives the same bytes for the same seed. The 70000-byte file it fills exercises the longer file
// below.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

class ArchiveBytesTest : public TBackupTest {
 protected:
  // Files of the tree: path relative to src/ (UTF-8) -> contents.
  std::map<std::string, std::string> tree_;

  // Writes the file under src/ and also records it in tree_, keyed by its UTF-8 relative path.
  void Put(const std::string& relative, const std::string& bytes) {
    tree_[relative] = bytes;
    WriteFile(Src(relative), bytes);
  }

  // The expected length of a section record and of a file record.
  static int64_t SectionRecordSize(const TParsedSection& s) {
    // One length byte for each of the three short strings plus their bytes, then 8 bytes for
    // ParentIndex and the file count.
    return 3 + s.path.size() + s.include.size() + s.exclude.size() + 8;
  }
};

TEST_F(ArchiveBytesTest, TwoSectionsParseBackFieldByField) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "linha " + std::to_string(i % 17) + " do texto\r\n";
  Put("a/texto.txt", text);
  Put("a/vazio.dat", "");
  // On disk the name is UTF-8. The checks below expect the archive to store it in Windows-1252.
  Put("a/a\xC3\xA7\xC3\xA3o.txt", "acentos");  // "ação.txt" on disk
  Put("a/sub/prog.bin", RandomBytes(70000, 7));
  Put("a/sub/z.txt", "z");

  TDefinitionRecipe recipe = Recipe();
  recipe.title = T("Cópia de teste");
  recipe.author = "Secretaria";
  recipe.notes = "Notas";
  recipe.label = "AB";
  // The second section's path text is expected to come back as Src("a/sub"), with parent index 0.
  recipe.sections = {{Src("a"), "*.*", "", 0}, {"*1*sub", "*.bin;*.txt", "~*", 0}};
  TRecordingView view;
  ASSERT_EQ(Backup(recipe, view), "");
  ASSERT_EQ(view.stages.back(), "Terminado");

  const std::string bytes = ReadFile(Out("AB.ZPV"));
  const TParsedArchive a = ParseArchive(bytes);

  EXPECT_EQ(a.magic, "ZDFK0102");
  EXPECT_EQ(a.label_field, std::string("AB\0\0\0\0\0\0", 8));
  EXPECT_EQ(a.volume_count, 1);
  EXPECT_EQ(a.total_length, static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(a.title, "C\xF3pia de teste");  // stored in Windows-1252
  EXPECT_EQ(a.author, "Secretaria");
  EXPECT_EQ(a.date, 37622.0);
  EXPECT_EQ(a.notes, "Notas");
  EXPECT_EQ(a.options, 6);
  EXPECT_EQ(a.vol_sizes, 1440);
  ASSERT_EQ(a.section_count, 2);
  // 16 for magic and label, 12 for volume count, CatSize and total length, one length byte per
  // short string, 8 for the date, and 12 for options, volume size and section count.
  EXPECT_EQ(a.header_size,
            16 + 12 + (a.title.size() + 1) + (a.author.size() + 1) + 8 + (a.notes.size() + 1) + 12);

  EXPECT_EQ(a.sections[0].path, Src("a"));
  EXPECT_EQ(a.sections[0].include, "*.*");
  EXPECT_EQ(a.sections[0].exclude, "");
  EXPECT_EQ(a.sections[0].parent_index, -1);
  // Three files sit directly in a; the two in sub are counted in section 1 instead.
  EXPECT_EQ(a.sections[0].file_count, 3);
  EXPECT_EQ(a.sections[1].path, Src("a/sub"));
  EXPECT_EQ(a.sections[1].include, "*.bin;*.txt");
  EXPECT_EQ(a.sections[1].exclude, "~*");
  EXPECT_EQ(a.sections[1].parent_index, 0);
  EXPECT_EQ(a.sections[1].file_count, 2);

  // CatSize by the formula, from what the test itself put in.
  int64_t cat_size = a.header_size;
  // The two 8-byte magics that follow the catalogue.
  int64_t total = 16;
  for (const auto& s : a.sections) {
    cat_size += SectionRecordSize(s);
    for (const auto& f : s.files) {
      // Each file record is seven Int32 plus the Compressed byte (29) and its name as a short
      // string. Each entry is the name plus 6 head bytes plus the stored bytes.
      cat_size += 28 + 1 + f.name.size() + 1;
      total += f.name.size() + 6 + f.stored;
    }
  }
  EXPECT_EQ(a.cat_size, cat_size);
  EXPECT_EQ(a.catalogue_end, a.cat_size);
  EXPECT_EQ(a.total_length, a.cat_size + total);
  EXPECT_EQ(a.middle_magic, "ZDFK0102");
  EXPECT_EQ(a.closing_magic, "ZDFK0102");

  ASSERT_FALSE(a.sections[0].files.empty());
  // The first file record comes right after the header and section 0's record. Its data comes
  // right after the middle magic, at CatSize + 8.
  EXPECT_EQ(a.sections[0].files[0].info_pos, a.header_size + SectionRecordSize(a.sections[0]));
  EXPECT_EQ(a.sections[0].files[0].data_pos, a.cat_size + 8);

  std::map<std::string, const TParsedFile*> by_name;
  size_t entry = 0;
  // Entries follow catalogue order, so a running index pairs each file record with its entry.
  for (size_t i = 0; i < a.sections.size(); ++i) {
    const auto& s = a.sections[i];
    for (const auto& f : s.files) {
      const TParsedEntry& e = a.entries.at(entry++);
      SCOPED_TRACE(f.name);
      // Stored names are Windows-1252, so they are converted back to UTF-8 to find the file on
      // disk.
      const std::string disk_name = Cp1252ToUtf8(s.path + "/" + f.name);
      const std::string contents = ReadFile(disk_name);
      EXPECT_EQ(f.volume, 0);
      EXPECT_EQ(f.info_pos, f.record_offset);
      EXPECT_EQ(f.data_pos, e.offset);
      EXPECT_EQ(f.size, static_cast<int32_t>(contents.size()));
      EXPECT_EQ(f.time, FileDosTime(disk_name));
      EXPECT_EQ(f.attr, FindEntries(disk_name, false).at(0).Attr);
      EXPECT_EQ(f.stored, e.stored);
      // The Compressed flag is set exactly when the stored size differs from the file size.
      EXPECT_EQ(f.compressed, f.stored != f.size ? 1 : 0);
      EXPECT_EQ(e.name, f.name);
      EXPECT_EQ(e.compressed, f.compressed);
      EXPECT_EQ(Expand(e.bytes), contents);
      by_name[f.name] = &f;
    }
  }
  EXPECT_EQ(entry, a.entries.size());

  // An empty file stores no bytes and is not flagged as compressed.
  ASSERT_TRUE(by_name.count("vazio.dat"));
  EXPECT_EQ(by_name["vazio.dat"]->stored, 0);
  EXPECT_EQ(by_name["vazio.dat"]->compressed, 0);
  EXPECT_TRUE(by_name.count("a\xE7\xE3o.txt")) << "the accented name in Windows-1252";
  // The repetitive text must shrink, which proves compression ran.
  EXPECT_LT(by_name["texto.txt"]->stored, by_name["texto.txt"]->size);
  // A successful backup leaves a last-date text in the definition file.
  EXPECT_NE(LastDateText(DefinitionFile()), "");
}

// A 300-byte note and an include list longer than 255 bytes cannot fit 102's one-byte lengths. The
// run must pick 103, and the restore engine must read both back whole.
TEST_F(ArchiveBytesTest, LongTextsAreStoredWholeInVersion103) {
  Put("um.txt", "1");
  std::string include;
  for (int i = 0; i < 60; ++i) include += "*.x" + std::to_string(100 + i) + ";";
  include += "*.txt";
  ASSERT_GT(include.size(), 255u);
  TDefinitionRecipe recipe = Recipe();
  recipe.notes = std::string(300, 'n');
  recipe.sections[0].include = include;
  ASSERT_EQ(Backup(recipe), "");

  // Version 102 would cut both to 255 bytes: the backup is written as 103, which keeps them.
  const std::string bytes = ReadFile(Out("COPIA.ZPV"));
  EXPECT_EQ(bytes.substr(0, 8), "ZDFK0103");
  TRestoreRecorder view;
  TRestoreEngine engine(view);
  ASSERT_TRUE(engine.OpenArchive(Out("COPIA.ZPV"), rmRestore));
  EXPECT_EQ(engine.Catalogue().Notes, std::string(300, 'n'));
  ASSERT_EQ(engine.Catalogue().SectionCount(), 1);
  EXPECT_EQ(engine.Catalogue().Section(0)->IncludeText(), include);
  EXPECT_EQ(engine.Catalogue().Section(0)->FileCount, 1);
  // The catalogue parse ends exactly at CatSize, so the computed size matches what was written.
  EXPECT_EQ(engine.CatalogueEnd(), engine.CatSize());
  EXPECT_EQ(engine.TotalLength(), static_cast<int64_t>(bytes.size()));
}

// With no sections, the catalogue is the header alone, and the stream adds only the two magics.
TEST_F(ArchiveBytesTest, NoSectionsGivesTheHeaderAndTwoMagics) {
  TDefinitionRecipe recipe = Recipe();
  recipe.sections.clear();
  TRecordingView view;
  ASSERT_EQ(Backup(recipe, view), "");
  EXPECT_EQ(view.stages.back(), "Terminado");

  const std::string bytes = ReadFile(Out("COPIA.ZPV"));
  const TParsedArchive a = ParseArchive(bytes);
  EXPECT_EQ(a.section_count, 0);
  EXPECT_EQ(a.cat_size, a.header_size);
  EXPECT_EQ(a.total_length, a.cat_size + 16);
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), a.cat_size + 16);
  EXPECT_NE(LastDateText(DefinitionFile()), "");
}

// A section that matches nothing still gets a record, with a file count of 0. No entries follow
// it, so the length is the catalogue plus 16.
TEST_F(ArchiveBytesTest, SectionWithoutFilesHasARecordAndNoFiles) {
  TDefinitionRecipe recipe = Recipe();
  recipe.sections = {{Src(), "*.nada", "", 0}};
  ASSERT_EQ(Backup(recipe), "");
  const TParsedArchive a = ParseArchive(ReadFile(Out("COPIA.ZPV")));
  ASSERT_EQ(a.sections.size(), 1u);
  EXPECT_EQ(a.sections[0].file_count, 0);
  EXPECT_EQ(a.total_length, a.cat_size + 16);
}

}  // namespace
}  // namespace salvor::test
