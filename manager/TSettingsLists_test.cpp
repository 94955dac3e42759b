// ReadLists / WriteLists on real settings files.
#include "manager/TSettingsLists.h"

#include <gtest/gtest.h>

#include "manager/ListEntry.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::TTempDir;

// Each test works in its own temporary directory holding mbackup.ini and the definition files;
// SetUp installs the Portuguese names before anything is read, as the expected texts such as "Qua,
// 08/Jan/2003" use them.
class SettingsListsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallPortugueseNames(); }

  std::string SettingsPath() const { return dir_ / "mbackup.ini"; }

  // Writes a definition file; with_date false leaves out [Info] "Date".
  std::string Definition(const std::string& name, const std::string& title, bool with_date = true,
                         const std::string& last_date = "") {
    // Definition files use CRLF lines like the settings file; leaving out the Date line makes a
    // file that ReadLists drops.
    std::string text = "[Info]\r\nTitle=" + title + "\r\nAuthor=Secretaria\r\n";
    if (with_date) text += "Date=37622\r\n";
    text += "Notes=Semanal\r\n";
    if (!last_date.empty()) text += "LastDate=" + last_date + "\r\n";
    const std::string path = dir_ / name;
    test::WriteFile(path, text);
    return path;
  }

  void Settings(const std::string& text) { test::WriteFile(SettingsPath(), text); }

  // Each Read opens the file anew, so it sees only what the last Write committed.
  TSettingsLists Read() const { return ReadLists(TIniFile(SettingsPath())); }

  void Write(const TSettingsLists& lists) {
    TIniFile ini(SettingsPath());
    WriteLists(lists, ini);
    // WriteLists changes only the profile in memory; Commit puts it on disk, where Value and Read
    // find it.
    ini.Commit();
  }

  std::string Value(const std::string& group, const std::string& key) const {
    // The "<missing>" default tells a key that is absent apart from one written empty.
    return TIniFile(SettingsPath()).ReadString(group, key, "<missing>");
  }

  // Five recent groups RestoreFile0..4 with Filename V0.ZPV..V4.ZPV.
  static std::string FiveRecent(const std::string& max_files) {
    // max_files goes before "Files"; "" leaves Maxfiles out, so the default limit of 8 applies.
    std::string text = "[RestoreList]\r\n" + max_files + "Files=5\r\n";
    for (int i = 0; i < 5; ++i) {
      const std::string n = std::to_string(i);
      text += "[RestoreFile" + n + "]\r\nFilename=V" + n + ".ZPV\r\nTitle=T" + n +
              "\r\nAuthor=A\r\nNotes=N\r\nLastdate=Qua, 08/Jan/2003, 18:00:00\r\n";
    }
    return text;
  }

  TTempDir dir_;
};

// Without a settings file every read gives its default.
TEST_F(SettingsListsTest, MissingFileGivesEmptyListsAndWritesEmptyCounts) {
  TSettingsLists lists = Read();
  EXPECT_TRUE(lists.Definitions.empty());
  EXPECT_TRUE(lists.Recent.empty());
  EXPECT_EQ(lists.Selected, -1);
  EXPECT_EQ(lists.RecentLimit, 8);

  Write(lists);
  EXPECT_EQ(Value("BackupList", "Files"), "0");
  EXPECT_EQ(Value("BackupList", "Selected"), "-1");
  EXPECT_EQ(Value("RestoreList", "Files"), "0");
  // WriteLists never writes Maxfiles, so it stays absent.
  EXPECT_EQ(Value("RestoreList", "Maxfiles"), "<missing>");
}

TEST_F(SettingsListsTest, DefinitionWithoutDateIsDroppedAndNextWriteCountsTwo) {
  const std::string a = Definition("A.ZDF", "Contas");
  const std::string b = Definition("B.ZDF", "Sem data", false);
  const std::string c = Definition("C.ZDF", "Fotos");
  // B.ZDF has no Date, so it is dropped while reading.
  Settings("[BackupList]\r\nFiles=3\r\nSelected=1\r\nFile0=" + a + "\r\nFile1=" + b +
           "\r\nFile2=" + c + "\r\n");

  TSettingsLists lists = Read();
  ASSERT_EQ(lists.Definitions.size(), 2u);
  EXPECT_EQ(EntryFileName(lists.Definitions[0]), a);
  EXPECT_EQ(EntryFileName(lists.Definitions[1]), c);
  // Selected=1 is still in range with two entries left, and now points at C.ZDF instead of B.ZDF.
  EXPECT_EQ(lists.Selected, 1);

  Write(lists);
  EXPECT_EQ(Value("BackupList", "Files"), "2");
  EXPECT_EQ(Value("BackupList", "File0"), a);
  EXPECT_EQ(Value("BackupList", "File1"), c);
  // File2 is gone because [BackupList] is erased before it is written again.
  EXPECT_EQ(Value("BackupList", "File2"), "<missing>");
}

TEST_F(SettingsListsTest, DefinitionFileThatIsGoneStaysMarkedAndIsWrittenBack) {
  const std::string a = Definition("A.ZDF", "Contas");
  const std::string gone = dir_ / "FOTOS.ZDF";
  Settings("[BackupList]\r\nFiles=2\r\nSelected=1\r\nFile0=" + a + "\r\nFile1=" + gone + "\r\n");

  TSettingsLists lists = Read();
  ASSERT_EQ(lists.Definitions.size(), 2u);
  // The missing entry's fields: the path, the file's name with "(ficheiro em falta)", an empty
  // author, the path again as notes, and an empty last date.
  EXPECT_EQ(lists.Definitions[1], gone + "\rFOTOS.ZDF (ficheiro em falta)\r\r" + gone + "\r");
  EXPECT_EQ(lists.Selected, 1);

  Write(lists);
  EXPECT_EQ(Value("BackupList", "Files"), "2");
  // The path is written back, so the entry is still listed on the next run.
  EXPECT_EQ(Value("BackupList", "File1"), gone);
}

TEST_F(SettingsListsTest, Utf8SettingsLoadSaveAndLoadAgain) {
  const std::string a = dir_ / "Фото.ZDF";
  // The leading bytes EF BB BF are the UTF-8 byte order mark.
  test::WriteFile(a, "\xEF\xBB\xBF[Info]\r\nTitle=Фото\r\nAuthor=Ελένη\r\nDate=37622\r\n");
  const std::string b = Definition("Contas.ZDF", "Contas");
  Settings("\xEF\xBB\xBF[BackupList]\r\nFiles=2\r\nSelected=0\r\nFile0=" + a +
           "\r\nFile1=" + b + "\r\n");
  TSettingsLists lists = Read();
  ASSERT_EQ(lists.Definitions.size(), 2u);
  EXPECT_EQ(EntryFileName(lists.Definitions[0]), a);
  EXPECT_EQ(SplitEntry(lists.Definitions[0])[1], "Фото");
  Write(lists);
  // A settings file read as UTF-8 keeps its mark when written.
  EXPECT_EQ(test::ReadFile(SettingsPath()).substr(0, 3), "\xEF\xBB\xBF");
  TSettingsLists again = Read();
  EXPECT_EQ(again.Definitions, lists.Definitions);

  // A Windows-1252 settings file that is given such a name turns to UTF-8 with the mark.
  Settings("[BackupList]\r\nFiles=1\r\nFile0=" + b + "\r\n");
  TSettingsLists plain = Read();
  ASSERT_EQ(plain.Definitions.size(), 1u);
  plain.Definitions.push_back(lists.Definitions[0]);
  Write(plain);
  EXPECT_EQ(test::ReadFile(SettingsPath()).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Read().Definitions, plain.Definitions);
}

TEST_F(SettingsListsTest, EntriesCarryTheDefinitionsTexts) {
  const std::string a = Definition("A.ZDF", "Contabilidade", true, "37629.75");
  Settings("[BackupList]\r\nFiles=1\r\nFile0=" + a + "\r\n");
  TSettingsLists lists = Read();
  ASSERT_EQ(lists.Definitions.size(), 1u);
  // An entry joins path, title, author, notes and the formatted last-run date with carriage
  // returns.
  EXPECT_EQ(lists.Definitions[0],
            a + "\rContabilidade\rSecretaria\rSemanal\rQua, 08/Jan/2003, 18:00:00");
  EXPECT_EQ(lists.Selected, 0);  // "Selected" defaults to 0
}

TEST_F(SettingsListsTest, SelectedOutOfRangeOrNegativeSelectsNone) {
  const std::string a = Definition("A.ZDF", "Contas");
  // -1, 1 (one past the only entry) and 7 all give no selection.
  for (const char* selected : {"-1", "1", "7"}) {
    Settings("[BackupList]\r\nFiles=1\r\nSelected=" + std::string(selected) + "\r\nFile0=" + a +
             "\r\n");
    EXPECT_EQ(Read().Selected, -1) << selected;
  }
}

TEST_F(SettingsListsTest, NothingSelectedIsWrittenAsMinusOneAndReadBackAsNone) {
  const std::string a = Definition("A.ZDF", "Contas");
  TSettingsLists lists;
  lists.Definitions.push_back(MakeEntry(a));
  lists.Selected = -1;
  Write(lists);
  EXPECT_EQ(Value("BackupList", "Selected"), "-1");
  EXPECT_EQ(Read().Selected, -1);
}

// Maxfiles=3 with five groups: all five are read, and inserting a new entry still leaves five, the
// new one first and V4 dropped; only the write applies the limit.
TEST_F(SettingsListsTest, MaxfilesThreeReadsFiveKeepsFiveAfterBackupWritesThree) {
  Settings(FiveRecent("Maxfiles=3\r\n"));
  TSettingsLists lists = Read();
  EXPECT_EQ(lists.RecentLimit, 3);
  ASSERT_EQ(lists.Recent.size(), 5u);

  InsertRecent(lists.Recent, "NOVO.ZPV\rT\rA\rN\rnunca...", lists.RecentLimit);
  ASSERT_EQ(lists.Recent.size(), 5u);
  EXPECT_EQ(EntryFileName(lists.Recent[0]), "NOVO.ZPV");
  EXPECT_EQ(EntryFileName(lists.Recent[4]), "V3.ZPV");

  Write(lists);
  EXPECT_EQ(Value("RestoreList", "Files"), "3");
  EXPECT_EQ(Value("RestoreList", "Maxfiles"), "3");  // left as it was, never written
  EXPECT_EQ(Value("RestoreFile0", "Filename"), "NOVO.ZPV");
  EXPECT_EQ(Value("RestoreFile2", "Filename"), "V1.ZPV");
  // Higher groups stay in the file, unread.
  EXPECT_EQ(Value("RestoreFile3", "Filename"), "V3.ZPV");
  EXPECT_EQ(Value("RestoreFile4", "Filename"), "V4.ZPV");
  EXPECT_EQ(Read().Recent.size(), 3u);
}

TEST_F(SettingsListsTest, GroupWithoutFilenameIsSkipped) {
  std::string text = FiveRecent("");
  const std::string cut = "Filename=V2.ZPV\r\n";
  // Taking out V2's Filename makes group 2 skip, and the others keep their order.
  text.erase(text.find(cut), cut.size());
  Settings(text);
  TSettingsLists lists = Read();
  ASSERT_EQ(lists.Recent.size(), 4u);
  EXPECT_EQ(EntryFileName(lists.Recent[1]), "V1.ZPV");
  EXPECT_EQ(EntryFileName(lists.Recent[2]), "V3.ZPV");
  EXPECT_EQ(EntryFileName(lists.Recent[3]), "V4.ZPV");
}

TEST_F(SettingsListsTest, DefaultTextsAreWrittenBackAsRead) {
  // Only Filename is given, so the other four fields take ReadLists' defaults.
  Settings("[RestoreList]\r\nFiles=1\r\n[RestoreFile0]\r\nFilename=D.ZPV\r\n");
  TSettingsLists lists = Read();
  ASSERT_EQ(lists.Recent.size(), 1u);
  EXPECT_EQ(lists.Recent[0], "D.ZPV\r(sem titulo)\r(sem autor)\r...\rnunca");
  Write(lists);
  // The defaults are written back as plain values, not left out.
  EXPECT_EQ(Value("RestoreFile0", "Lastdate"), "nunca");
  EXPECT_EQ(Value("RestoreFile0", "Title"), "(sem titulo)");
  EXPECT_EQ(Value("RestoreFile0", "Author"), "(sem autor)");
  EXPECT_EQ(Value("RestoreFile0", "Notes"), "...");
}

TEST_F(SettingsListsTest, AccentedTextsRoundTripAsWindows1252) {
  const std::string notes = T("Cópia semanal dos documentos");
  // The settings file gets the notes as Windows-1252 bytes.
  const std::string stored = Utf8ToCp1252(notes);
  Settings("[RestoreList]\r\nFiles=1\r\n[RestoreFile0]\r\nFilename=C.ZPV\r\nNotes=" + stored +
           "\r\n");
  Write(Read());
  EXPECT_EQ(Value("RestoreFile0", "Notes"), notes);
  // After a read and a write, the value still reads back as the same text, and the file still
  // holds the Windows-1252 bytes, since nothing in it needs UTF-8.
  EXPECT_NE(test::ReadFile(SettingsPath()).find("\r\nNotes=" + stored + "\r\n"), std::string::npos);
}

TEST_F(SettingsListsTest, MissingEntryFieldsAreWrittenEmpty) {
  TSettingsLists lists;
  // An entry of two fields, fewer than the five written.
  lists.Recent = {"X.ZPV\rTitulo"};
  Write(lists);
  EXPECT_EQ(Value("RestoreFile0", "Filename"), "X.ZPV");
  EXPECT_EQ(Value("RestoreFile0", "Title"), "Titulo");
  EXPECT_EQ(Value("RestoreFile0", "Author"), "");
  EXPECT_EQ(Value("RestoreFile0", "Lastdate"), "");
}

TEST_F(SettingsListsTest, OtherGroupsSurviveAndBackupListIsRewrittenWhole) {
  // [Extra] is not touched by WriteLists, while [BackupList] loses its unknown key "Old" because
  // the whole group is erased.
  Settings("[Extra]\r\nKeep=1\r\n[BackupList]\r\nFiles=0\r\nOld=x\r\n");
  Write(TSettingsLists{});
  EXPECT_EQ(Value("Extra", "Keep"), "1");
  EXPECT_EQ(Value("BackupList", "Old"), "<missing>");
}

TEST_F(SettingsListsTest, HugeCountsReadOnlyTheEntriesPresent) {
  const std::string a = Definition("A.ZDF", "Contas");
  // Both counts are INT32_MAX, yet only numbers present are read: File0 and File900000 are kept,
  // "File01" is not a numbered key, and RestoreFile7 is the only recent group.
  Settings("[BackupList]\r\nFiles=2147483647\r\nFile0=" + a + "\r\nFile900000=" + a +
           "\r\nFile01=" + a +
           "\r\n[RestoreList]\r\nFiles=2147483647\r\n[RestoreFile7]\r\n"
           "Filename=S.ZPV\r\n");
  TSettingsLists lists = Read();
  EXPECT_EQ(lists.Definitions.size(), 2u);  // File0 and File900000; "File01" is another key
  ASSERT_EQ(lists.Recent.size(), 1u);
  EXPECT_EQ(EntryFileName(lists.Recent[0]), "S.ZPV");
}

TEST_F(SettingsListsTest, NegativeLimitWritesNoRecentEntry) {
  TSettingsLists lists;
  lists.Recent = {"A.ZPV", "B.ZPV"};
  // A negative limit clamps the written count to 0, so no RestoreFile group is written.
  lists.RecentLimit = -2;
  Write(lists);
  EXPECT_EQ(Value("RestoreList", "Files"), "0");
}

}  // namespace
}  // namespace salvor
