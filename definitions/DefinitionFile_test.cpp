// The definition file: Load, Save, UpdateLastDate, and files made by hand or by an adversary.
#include <gtest/gtest.h>

#include <chrono>

#include "definitions/Backunit.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "routines/Wrotinas.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::Def;

// Each test gets its own temporary directory in dir_. Write builds a file there from lines, and
// Key reads one key back through TIniFile, so tests check what Save put on disk and not only what
// the model holds.
class DefinitionFileTest : public ::testing::Test {
 protected:
  // Writes a file from lines (CR LF) and returns its name.
  std::string Write(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    // Every line, the last one included, ends in CR LF, so each file ends with a line break.
    for (const auto& l : lines) bytes += l + "\r\n";
    const std::string path = dir_ / name;
    test::WriteFile(path, bytes);
    return path;
  }
  std::string Key(const std::string& file, const std::string& group, const std::string& key) {
    // The default "<missing>" tells a key that is absent from one written with an empty value.
    return TIniFile(file).ReadString(group, key, "<missing>");
  }
  test::TTempDir dir_;
};

TEST_F(DefinitionFileTest, ExampleFileLoadsEveryField) {
  TMyBackup b;
  // The example file comes with the tests, from the directory the build names in
  // SALVOR_TEST_DATA_DIR.
  const std::string name = std::string(SALVOR_TEST_DATA_DIR) + "/contabilidade.zdf";
  b.Load(name);
  EXPECT_EQ(name, b.FileName);
  EXPECT_EQ("Contabilidade", b.Title);
  EXPECT_EQ("Secretaria", b.Author);
  EXPECT_DOUBLE_EQ(37622.5, b.Date);  // noon on 1 January 2003, read whole
  EXPECT_EQ(T("Cópia semanal dos documentos"), b.Notes);
  EXPECT_EQ(Cp1252ToUtf8("C\xf3pia semanal dos documentos"), b.Notes);  // a Windows-1252 file
  EXPECT_EQ("CONTAS", b.Label);
  EXPECT_EQ("/srv/copias", b.Destination);
  EXPECT_EQ(18, b.Options);
  EXPECT_TRUE(HasFlags(b.Options, kOptHardDisk | kOptFixedVolumes));
  EXPECT_EQ(1440, b.VolSizes);
  EXPECT_EQ(0, b.LastDate);  // not read by Load
  EXPECT_FALSE(b.Modified);
  ASSERT_EQ(2, b.Definitions.Count());
  TSecDefinition d;
  b.Definitions.Get(0, d);
  EXPECT_EQ("/home/secretaria/DADOS", d.Path);
  EXPECT_EQ("*.doc;*.xls", d.Include);
  EXPECT_EQ("~*.*", d.Exclude);
  EXPECT_EQ(-1, d.Recurse);
  b.Definitions.Get(1, d);
  EXPECT_EQ("*1*Modelos", d.Path);
  EXPECT_EQ("*.*", d.Include);
  EXPECT_EQ("", d.Exclude);
  EXPECT_EQ(0, d.Recurse);
  // A path of the form *n* is relative to definition n: "*1*Modelos" takes the first definition's
  // path, "/home/secretaria/DADOS", and appends "/Modelos".
  EXPECT_EQ("/home/secretaria/DADOS/Modelos", b.Definitions.GetFullPath(d.Path));
}

TEST_F(DefinitionFileTest, MissingFileOnlyClearsModified) {
  TMyBackup b;
  b.SetTitle("Mine");
  b.Definitions.Add(Def("/a"));
  // Loading a file that does not exist throws nothing and changes only Modified: the title, the
  // one definition and the empty FileName all stay.
  b.Load(dir_ / "absent.zdf");
  EXPECT_FALSE(b.Modified);
  EXPECT_EQ("Mine", b.Title);
  EXPECT_EQ("", b.FileName);
  EXPECT_EQ(1, b.Definitions.Count());
}

TEST_F(DefinitionFileTest, EmptyInfoGroupGivesTheReadingDefaults) {
  TMyBackup b;
  // With no keys, each field takes the default given to the reader, such as Options 6, VolSizes
  // 1440 and the destination from DefaultDestination.
  b.Load(Write("empty.zdf", {"[Info]"}));
  EXPECT_EQ("No title", b.Title);
  EXPECT_EQ("No author", b.Author);
  EXPECT_EQ(0, b.Date);
  EXPECT_EQ("", b.Notes);
  EXPECT_EQ("BACKUP", b.Label);
  EXPECT_EQ(DefaultDestination(), b.Destination);
  EXPECT_EQ(6, b.Options);
  EXPECT_EQ(1440, b.VolSizes);
  EXPECT_EQ(0, b.Definitions.Count());
}

TEST_F(DefinitionFileTest, KeyWithNothingAfterTheSignIsEmpty) {
  TMyBackup b;
  // A present but empty value reads as "" and is not replaced by the default: "Title=" gives "",
  // where a missing key gives "No title".
  b.Load(Write("t.zdf", {"[Info]", "Title=", "Label=", "Date=1"}));
  EXPECT_EQ("", b.Title);
  EXPECT_EQ("", b.Label);
}

TEST_F(DefinitionFileTest, LoadReplacesEarlierContent) {
  TMyBackup b;
  b.Definitions.Add(Def("/old"));
  b.AddSection("/old", "", "", 0);
  b.Load(Write("t.zdf", {"[Info]", "Sections=1", "[Section1]", "Path=/new"}));
  ASSERT_EQ(1, b.Definitions.Count());
  // Load drops the section AddSection built and the definition added before, keeps only the file's
  // one definition, and clears Modified.
  EXPECT_EQ(0, b.SectionCount());
  EXPECT_FALSE(b.Modified);
}

TEST_F(DefinitionFileTest, DateThatIsNotANumberStopsLoad) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"Date=", "'' is not a valid floating point value"},
      {"Date=abc", "'abc' is not a valid floating point value"},
      {"Date=37622,5x", "'37622,5x' is not a valid floating point value"},
      {"Date=nan", "'nan' is not a valid floating point value"},
      {"Date=inf", "'inf' is not a valid floating point value"},
  };
  // Each text fails the float conversion, so Load throws TConvertError quoting it; "nan", "inf"
  // and trailing letters are refused as well as empty text.
  for (const auto& c : cases) {
    TMyBackup b;
    const std::string file =
        Write("d.zdf", {"[Info]", "Title=T", "Author=A", c.line, "Notes=N", "Options=18"});
    try {
      b.Load(file);
      // Reached only when Load returns without throwing.
      ADD_FAILURE() << c.line;
    } catch (const TConvertError& e) {
      EXPECT_STREQ(c.message, e.what());
    }
    // Fields read before the date keep their values, the others those of Clear.
    EXPECT_EQ("T", b.Title) << c.line;
    EXPECT_EQ("A", b.Author) << c.line;
    // The file's "N" and 18 never arrive, leaving "" and 6, which shows that Load stopped at the
    // date.
    EXPECT_EQ("", b.Notes) << c.line;
    EXPECT_EQ(6, b.Options) << c.line;
    // FileName is already set when the date fails.
    EXPECT_EQ(file, b.FileName) << c.line;
  }
}

TEST_F(DefinitionFileTest, DatesAreReadWhole) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"37622", 37622},
               {"37622,5", 37622.5},
               {"37622.75", 37622.75},
               {"45000,123456789", 45000.123456789},
               {"-1,5", -1.5}};
  // Both ',' and '.' serve as the decimal sign, a minus sign is accepted, and all nine decimals of
  // 45000,123456789 reach the double.
  for (const auto& c : cases) {
    TMyBackup b;
    b.Load(Write("d.zdf", {"[Info]", std::string("Date=") + c.text}));
    EXPECT_DOUBLE_EQ(c.value, b.Date) << c.text;
  }
}

TEST_F(DefinitionFileTest, IntegerKeysAcceptHexAndFallBackOnGarbage) {
  const struct {
    const char* text;
    int32_t options;
  } cases[] = {{"0x12", 18}, {"0X12", 18}, {"$12", 18}, {"18", 18},        {"-3", -3},
               {"abc", 6},   {"", 6},      {"1.5", 6},  {"99999999999", 6}};
  for (const auto& c : cases) {
    TMyBackup b;
    b.Load(Write("o.zdf",
                 {"[Info]", std::string("Options=") + c.text, std::string("VolSizes=") + c.text}));
    EXPECT_EQ(c.options, b.Options) << c.text;
    // A valid text gives the same number in both keys, e.g. "$12" gives 18 and "-3" gives -3.
    // Garbage, a fraction or a value beyond 32 bits gives each key its own default: 6 for Options
    // and 1440 for VolSizes.
    EXPECT_EQ(c.options == 6 ? 1440 : c.options, b.VolSizes) << c.text;
  }
}

TEST_F(DefinitionFileTest, SaveThenLoadGivesTheSameDefinition) {
  TMyBackup a;
  a.SetTitle(T("Cópia das Finanças"));
  a.SetAuthor(T("João"));
  a.SetDate(45678.5432175926);  // a date with a time of day
  // The ';' and '=' inside a value must not split it on reading.
  a.SetNotes("semana; tudo=sim");
  a.SetLabel("FIN");
  a.SetDestination("/srv/cópias");
  a.SetOptions(kOptHardDisk | kOptFixedVolumes | kOptVolumeDirs);
  a.SetVolSizes(2880);
  a.Definitions.Add(
      Def("/home/j/Finanças",
          "*.ods;*.pdf", "~*.*;*.bak", -1));
  a.Definitions.Add(Def("*1*Relatórios", "", "", 0));
  a.Definitions.Add(Def("/x", "*.*", "", 5));
  const std::string file = dir_ / "f.zdf";
  a.Save(file);
  EXPECT_FALSE(a.Modified);
  EXPECT_EQ(file, a.FileName);

  TMyBackup b;
  b.Load(file);
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_EQ(a.Author, b.Author);
  EXPECT_DOUBLE_EQ(a.Date, b.Date);
  EXPECT_NE(0, b.Date);
  EXPECT_EQ(a.Notes, b.Notes);
  EXPECT_EQ(a.Label, b.Label);
  EXPECT_EQ(a.Destination, b.Destination);
  EXPECT_EQ(a.Options, b.Options);
  EXPECT_EQ(a.VolSizes, b.VolSizes);
  ASSERT_EQ(3, b.Definitions.Count());
  for (int32_t i = 0; i < 3; ++i) {
    TSecDefinition x, y;
    a.Definitions.Get(i, x);
    b.Definitions.Get(i, y);
    EXPECT_EQ(x.Path, y.Path) << i;
    EXPECT_EQ(x.Include, y.Include) << i;
    EXPECT_EQ(x.Exclude, y.Exclude) << i;
    EXPECT_EQ(x.Recurse, y.Recurse) << i;
  }
}

TEST_F(DefinitionFileTest, Utf8DefinitionLoadsBuildsSavesAndLoadsAgain) {
  const std::string photos = dir_ / "Фото";
  test::WriteFile(photos + "/写真.jpg", "jpg");
  test::WriteFile(photos + "/😀.txt", "txt");
  const std::string file = dir_ / "utf8.zdf";
  // The file opens with the UTF-8 byte order mark, and its title reads back as UTF-8 text.
  test::WriteFile(file, "\xEF\xBB\xBF[Info]\r\nTitle=Фото da família\r\nLabel=FOTO\r\n"
                        "Sections=1\r\n[Section1]\r\nPath=" + photos +
                        "\r\nInclude=*.*\r\nExclude=\r\nRecurse=0\r\n");
  TMyBackup a;
  a.Load(file);
  EXPECT_EQ("Фото da família", a.Title);
  // Build scans the Cyrillic-named directory and must list both files, the CJK and the emoji
  // names, with nothing left out.
  a.Build();
  ASSERT_EQ(1, a.SectionCount());
  EXPECT_EQ(photos, a.Section(0)->Path);
  ASSERT_EQ(2, a.Section(0)->FileCount);
  EXPECT_EQ("写真.jpg", a.Section(0)->GetFile(0).Name);
  EXPECT_EQ("😀.txt", a.Section(0)->GetFile(1).Name);
  EXPECT_TRUE(a.LeftOut.empty());

  a.SetNotes("Ελληνικά");
  // The Greek notes do not fit Windows-1252, so Save writes the byte order mark and then the text
  // as UTF-8.
  a.Save(file);
  const std::string bytes = test::ReadFile(file);
  EXPECT_EQ("\xEF\xBB\xBF", bytes.substr(0, 3));
  EXPECT_NE(std::string::npos, bytes.find("Notes=Ελληνικά\r\n"));
  TMyBackup b;
  b.Load(file);
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_EQ("Ελληνικά", b.Notes);
  TSecDefinition d;
  b.Definitions.Get(0, d);
  EXPECT_EQ(photos, d.Path);
  b.Build();
  EXPECT_EQ(2, b.TotalFiles);

  // A definition whose texts fit Windows-1252 keeps being written so, without a mark.
  b.SetNotes("Março");
  b.SetTitle("Fotos");
  b.Definitions.Clear();
  b.Definitions.Add(Def("/dados", "*.*", "", 0));
  b.Save(dir_ / "plain.zdf");
  // The file has no byte order mark: it starts directly with the [Info] header, and "Março" is
  // written in single-byte Windows-1252.
  EXPECT_EQ("[Info]", test::ReadFile(dir_ / "plain.zdf").substr(0, 6));
  EXPECT_NE(std::string::npos, test::ReadFile(dir_ / "plain.zdf").find("Notes=Mar\xE7o\r\n"));
}

TEST_F(DefinitionFileTest, SaveWritesTheDefinitionsNotTheBuiltSections) {
  const std::string tree = dir_ / "tree";
  test::WriteFile(tree + "/a/b/f.txt", "x");
  TMyBackup a;
  a.Definitions.Add(Def(tree, "*.*", "", -1));
  a.Definitions.Add(Def(dir_ / "other"));
  a.Build();
  // The recursive definition of tree, with its subdirectories a and a/b, yields more than two
  // sections.
  ASSERT_GT(a.SectionCount(), 2);
  const std::string file = dir_ / "s.zdf";
  a.Save(file);
  // Only the two definitions are written, one group each, with Recurse kept as -1; no group is
  // made for a built section.
  EXPECT_EQ("2", Key(file, "Info", "Sections"));
  EXPECT_EQ(tree, Key(file, "Section1", "Path"));
  EXPECT_EQ("-1", Key(file, "Section1", "Recurse"));
  EXPECT_EQ(dir_ / "other", Key(file, "Section2", "Path"));
  EXPECT_EQ("<missing>", Key(file, "Section3", "Path"));
  const std::string bytes = test::ReadFile(file);
  EXPECT_NE(std::string::npos, bytes.find("[Info]\r\n"));
  EXPECT_NE(std::string::npos, bytes.find("Sections=2\r\n"));
}

TEST_F(DefinitionFileTest, SavingFewerDefinitionsLeavesOldGroupsUnread) {
  const std::string file = Write(
      "f.zdf", {"[Info]", "Sections=3", "LastDate=40000,25", "Extra=1", "[Section1]", "Path=/1",
                "[Section2]", "Path=/2", "[Section3]", "Path=/3", "[Other]", "Kept=yes"});
  TMyBackup a;
  a.Load(file);
  ASSERT_EQ(3, a.Definitions.Count());
  a.Definitions.Clear();
  a.Definitions.Add(Def("/only"));
  // Save writes the keys it owns and leaves the rest alone: the stale [Section3], LastDate, Extra
  // and the [Other] group all stay in the file.
  a.Save(file);
  EXPECT_EQ("1", Key(file, "Info", "Sections"));
  EXPECT_EQ("/3", Key(file, "Section3", "Path"));
  EXPECT_EQ("40000,25", Key(file, "Info", "LastDate"));
  EXPECT_EQ("1", Key(file, "Info", "Extra"));
  EXPECT_EQ("yes", Key(file, "Other", "Kept"));
  TMyBackup b;
  b.Load(file);
  // The stale [Section3] is not read, because Sections=1 now caps the count.
  ASSERT_EQ(1, b.Definitions.Count());
  TSecDefinition d;
  b.Definitions.Get(0, d);
  EXPECT_EQ("/only", d.Path);
}

TEST_F(DefinitionFileTest, ValuesThatTheReaderWouldAlterReadBackUnchanged) {
  // Each text would be altered by a reader that trims spaces or removes quotes, or it holds a
  // second '='; Save and Load together must give it back as set.
  const std::string texts[] = {" leading", "trailing ", "'quoted'", "\"double\"",
                               "\"",       "'",         "a=b=c",    "x'"};
  for (const std::string& text : texts) {
    TMyBackup a;
    a.SetTitle(text);
    a.Definitions.Add(Def(text, text, text, -1));
    const std::string file = dir_ / "v.zdf";
    a.Save(file);
    TMyBackup b;
    b.Load(file);
    EXPECT_EQ(text, b.Title);
    TSecDefinition d;
    b.Definitions.Get(0, d);
    EXPECT_EQ(text, d.Path);
    EXPECT_EQ(text, d.Include);
  }
}

TEST_F(DefinitionFileTest, LineBreaksInAValueCannotAddKeys) {
  TMyBackup a;
  // The title and the path carry CR LF and LF followed by text shaped like keys and group headers.
  a.SetTitle("x\r\nSections=99\r\n[Section99]");
  a.SetNotes("one\ntwo");
  a.Definitions.Add(Def("/a\n[Info]\nOptions=1"));
  const std::string file = dir_ / "n.zdf";
  a.Save(file);
  TMyBackup b;
  b.Load(file);
  // One definition and the default Options 6 show that neither Sections=99, [Section99] nor
  // Options=1 became part of the file's structure.
  EXPECT_EQ(1, b.Definitions.Count());
  EXPECT_EQ(6, b.Options);
  EXPECT_EQ(std::string::npos, b.Title.find('\n'));
  // A line break inside a value reads back as a space: "one\ntwo" gives "one two", and the text
  // after the break stays in the same value.
  EXPECT_EQ("one two", b.Notes);
  EXPECT_NE(std::string::npos, b.Title.find("Sections=99"));
}

TEST_F(DefinitionFileTest, SaveIntoAMissingDirectoryFails) {
  TMyBackup a;
  const std::string file = dir_ / "no/such/dir/f.zdf";
  try {
    a.Save(file);
    FAIL();
  } catch (const TIniWriteError& e) {
    EXPECT_EQ("Unable to write to " + file, std::string(e.what()));
  }
  // A failed Save leaves no file behind.
  EXPECT_FALSE(test::Exists(file));
}

TEST_F(DefinitionFileTest, UpdateLastDateWritesOnlyThatKey) {
  const std::string file = Write("u.zdf", {"[Info]", "Title=T", "Sections=0"});
  TMyBackup a;
  a.Load(file);
  a.SetNotes("changed in memory");
  // UpdateLastDate writes only the LastDate key into the file, at once. The notes changed in
  // memory never reach the disk, and Modified stays set.
  a.UpdateLastDate(45000.75);
  EXPECT_EQ(45000.75, a.LastDate);
  EXPECT_TRUE(a.Modified);
  double read = 0;
  // Parsed as a number rather than compared as text, so the check does not depend on the decimal
  // sign written.
  ASSERT_TRUE(TextToFloat(Key(file, "Info", "LastDate"), read));
  EXPECT_DOUBLE_EQ(45000.75, read);
  EXPECT_EQ("<missing>", Key(file, "Info", "Notes"));
  EXPECT_EQ("T", Key(file, "Info", "Title"));
}

TEST_F(DefinitionFileTest, UpdateLastDateWithoutAFileDoesNothing) {
  TMyBackup a;
  a.UpdateLastDate(45000.75);
  // Without a FileName nothing is written, and LastDate is not set even in memory.
  EXPECT_EQ(0, a.LastDate);
  EXPECT_EQ("", a.FileName);
}

TEST_F(DefinitionFileTest, LastDateSurvivesSave) {
  const std::string file = Write("l.zdf", {"[Info]", "LastDate=37629,75"});
  TMyBackup a;
  a.Load(file);
  a.SetTitle("new");
  a.Save(file);
  // Load does not read LastDate, yet Save keeps the text "37629,75" exactly as it was.
  EXPECT_EQ("37629,75", Key(file, "Info", "LastDate"));
}

// A "Sections" count is bounded by the highest "Section" group that the file holds.
TEST_F(DefinitionFileTest, SectionCountIsBoundedByTheGroupsPresent) {
  // The count read is the lower of Sections and the highest Section group found. Sections=5 with
  // groups 1 and 3 gives 3, and Sections=2 with groups up to 3 gives 2. Zero, negative or
  // unreadable counts give none, and "[ section4 ]" still counts as group 4.
  const struct {
    std::vector<std::string> lines;
    int32_t definitions;
  } cases[] = {
      {{"[Info]", "Sections=2147483647", "[Section1]", "Path=/a", "[Section2]", "Path=/b"}, 2},
      {{"[Info]", "Sections=5", "[Section1]", "Path=/a", "[Section3]", "Path=/c"}, 3},
      {{"[Info]", "Sections=1000000", "Title=t", "[ section4 ]", "Path=/d"}, 4},
      {{"[Info]", "Sections=3", "[Section1]", "Path=/a", "[Section2]"}, 2},
      {{"[Info]", "Sections=2", "[Section1]", "[Section2]", "[Section3]", "Path=/c"}, 2},
      {{"[Info]", "Sections=0", "[Section1]", "Path=/a"}, 0},
      {{"[Info]", "Sections=-7", "[Section1]", "Path=/a"}, 0},
      {{"[Info]", "Sections=zz", "[Section1]", "Path=/a"}, 0},
      {{"[Info]", "Sections=2147483647"}, 0},
      // A group number far beyond what the file can describe.
      {{"[Info]", "Sections=2147483647", "[Section2000000000]", "Path=/far"}, 4},
      {{"[Info]", "Sections=2147483647", "[Section99999999999999999999]", "Path=/far"}, 4},
  };
  // In the last two cases the group number lies far beyond a four-line file, and the count stops
  // at 4.
  for (const auto& c : cases) {
    TMyBackup b;
    const auto start = std::chrono::steady_clock::now();
    b.Load(Write("c.zdf", c.lines));
    EXPECT_EQ(c.definitions, b.Definitions.Count()) << c.lines[1];
    // The time bound fails the test if Load works through each number up to a huge count.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
}

// The sections a file describes are those the INI reader reads, whichever way its lines end: a
// line that is no group header to the reader counts as no group.
TEST_F(DefinitionFileTest, SectionsReadTheSameWhateverEndsTheLines) {
  // In the second case "[Section3]]" names the group "Section3]", so the highest Section group is
  // 1, and Sections=3 yields only /a.
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> paths;  // of the definitions read, in order
  } cases[] = {
      {{"[Info]", "Sections=2", "[Section1]", "Path=/a", "[Section2]", "Path=/b"}, {"/a", "/b"}},
      // "[Section3]]" is the group "Section3]" to the reader, "[Section2" no group at all.
      {{"[Info]", "Sections=3", "[Section1]", "Path=/a", "[Section3]]", "Path=/c"}, {"/a"}},
      {{"[Info]", "Sections=2", "[Section1]", "Path=/a", "[Section2", "Path=/b"}, {"/a"}},
  };
  for (const auto& c : cases) {
    // Each case is written three times, with lines ending in LF, in CR LF and in a lone CR, and it
    // must read the same every time.
    for (const std::string end : {"\n", "\r\n", "\r"}) {
      std::string bytes;
      for (const auto& l : c.lines) bytes += l + end;
      const std::string path = dir_ / "e.zdf";
      test::WriteFile(path, bytes);
      TMyBackup b;
      b.Load(path);
      std::vector<std::string> paths;
      for (int32_t i = 0; i < b.Definitions.Count(); ++i) {
        TSecDefinition d;
        b.Definitions.Get(i, d);
        paths.push_back(d.Path);
      }
      const char* shown = end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF";
      EXPECT_EQ(c.paths, paths) << c.lines[4] << ", lines ending " << shown;
    }
  }
}

// A far group number makes no more empty definitions than the file has lines.
TEST_F(DefinitionFileTest, FarGroupNumberIsBoundedByTheLengthOfTheFile) {
  std::vector<std::string> lines = {"[Info]", "Sections=2147483647", "[Section5000000]",
                                    "Path=/far"};
  // resize pads the file with empty lines to 1000 in all, so [Section5000000] yields 1000
  // definitions, the number of lines, not five million.
  lines.resize(1000);  // empty lines
  TMyBackup b;
  b.Load(Write("far.zdf", lines));
  EXPECT_EQ(1000, b.Definitions.Count());
}

// Groups are found by name through an index: a file of 200,000 section groups loads every one
// of them (a linear search per group made this take hours).
TEST_F(DefinitionFileTest, TwoHundredThousandGroupsLoadEveryDefinition) {
  constexpr int32_t kGroups = 200000;
  std::string bytes = "[Info]\r\nSections=" + std::to_string(kGroups) + "\r\n";
  for (int32_t i = 1; i <= kGroups; ++i) {
    const std::string n = std::to_string(i);
    // Each group's values carry its number, so a group found under the wrong name would show in
    // the checks below.
    bytes += "[Section" + n + "]\r\nPath=/d" + n + "\r\nInclude=*." + n + "\r\nRecurse=-1\r\n";
  }
  test::WriteFile(dir_ / "many.zdf", bytes);
  TMyBackup b;
  b.Load(dir_ / "many.zdf");
  ASSERT_EQ(kGroups, b.Definitions.Count());
  // Samples the first two groups, one in the middle and the last; Get counts from 0, hence i - 1.
  for (const int32_t i : {1, 2, 99999, kGroups}) {
    TSecDefinition d;
    b.Definitions.Get(i - 1, d);
    EXPECT_EQ("/d" + std::to_string(i), d.Path);
    EXPECT_EQ("*." + std::to_string(i), d.Include);
    EXPECT_EQ(-1, d.Recurse);
  }
}

TEST_F(DefinitionFileTest, MissingGroupsGiveEmptyDefinitionsThatBuildSkips) {
  TMyBackup b;
  b.Load(Write("g.zdf",
               {"[Info]", "Sections=3", "[Section3]", "Path=" + dir_.Path(), "Include=*.zdf"}));
  ASSERT_EQ(3, b.Definitions.Count());
  TSecDefinition d;
  b.Definitions.Get(0, d);
  EXPECT_EQ("", d.Path);
  EXPECT_EQ("", d.Include);
  // Sections 1 and 2 have no group, so each is a definition with empty texts and Recurse 0.
  EXPECT_EQ(0, d.Recurse);
  test::TMessageRecorder messages;
  // Build skips the empty definitions without a message and makes one section of dir_ holding
  // g.zdf, hence FileCount 1.
  b.Build();
  EXPECT_TRUE(messages.messages.empty());
  ASSERT_EQ(1, b.SectionCount());
  EXPECT_EQ(dir_.Path(), b.Section(0)->Path);
  EXPECT_EQ(1, b.Section(0)->FileCount);
}

TEST_F(DefinitionFileTest, HostileFilesLoadWithoutHarm) {
  const std::string long_value(2047, 'x');
  const std::string longer_value(5000, '\xe7');
  std::string junk;
  // 4096 bytes from a fixed formula, the same on every run; since 131 is odd, they cover every
  // byte value.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131) & 0xff);
  // The files hold values of thousands of bytes, raw bytes, broken headers and keys, and *n* paths
  // naming a later, missing, unreadable, huge or negative definition. One also has a NUL inside a
  // line.
  const std::vector<std::vector<std::string>> files = {
      {"[Info]", "Title=" + long_value, "Notes=" + longer_value, "Sections=1", "[Section1]",
       "Path=" + long_value, "Include=" + long_value, "Exclude=" + long_value,
       "Recurse=" + long_value},
      {junk},
      {"[Info", "Title", "=", "==", "[", "]", "[]", "Sections=1", "[Section1", "Path=/a"},
      {"[Info]", "Sections=1", "[Section1]", "Path=*1*", "Recurse=-1"},
      {"[Info]", "Sections=2", "[Section1]", "Path=*2*a", "[Section2]", "Path=*1*b"},
      {"[Info]", "Sections=1", "[Section1]", "Path=*x*y"},
      {"[Info]", "Sections=1", "[Section1]", "Path=*7"},
      {"[Info]", "Sections=1", "[Section1]", "Path=*99999999999*a"},
      {"[Info]", "Sections=1", "[Section1]", "Path=*-2147483648*a"},
      {std::string("[Info]\0Title=zero", 17), "Sections=1", "[Section1]", "Path=/\x01\xff"},
  };
  for (size_t i = 0; i < files.size(); ++i) {
    TMyBackup b;
    test::TMessageRecorder messages;
    // Load and Build may end either way: a TSalvorError or TBuildStopped is caught and counts as
    // an accepted end.
    try {
      b.Load(Write("h.zdf", files[i]));
      b.Build();
    } catch (const TSalvorError&) {
      // A conversion or list error is an acceptable end.
    } catch (const TBuildStopped&) {
    }
    // Whether Load and Build finished or threw, Depth must be back to 0, and at most one message
    // may have been shown.
    EXPECT_EQ(0, b.Definitions.Depth()) << i;
    EXPECT_LE(messages.messages.size(), 1u) << i;
  }
}

}  // namespace
}  // namespace salvor
