// List entries: splitting, MakeEntry on real definition files, the recent list's limit.
#include "manager/ListEntry.h"

#include <gtest/gtest.h>

#include "platform/Cp1252.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// NoRecentChosenText gets the number of recent backups: with none the text starts "Ainda não há
// cópias recentes", and with one or eight it starts "Escolha primeiro".
TEST(ListEntryTest, NoRecentChosenSaysHowToChooseOne) {
  const struct {
    size_t count;
    const char* begins;
  } cases[] = {{0, "Ainda não há cópias recentes"}, {1, "Escolha primeiro"}, {8, "Escolha primeiro"}};
  // rfind with start position 0 can only match at the very beginning, so a result of 0 means the
  // text starts with the expected words; the count is streamed to name the failing case.
  for (const auto& c : cases) EXPECT_EQ(0u, NoRecentChosenText(c.count).rfind(c.begins, 0)) << c.count;
}

TEST(ListEntryTest, FieldsOfAnEntry) {
  struct Case {
    std::string entry, file_name, file_part, rest;
    size_t fields;
  };
  // Entries are fields separated by '\r', with the file name first. A bare "F.ZDF" has a file name
  // but an empty file part, so the file part needs a following '\r'. An empty entry still splits
  // into one field, and a trailing '\r' adds an empty second field.
  const Case cases[] = {
      {"F.ZDF\rT\rA\rN\rnunca...", "F.ZDF", "F.ZDF", "T\rA\rN\rnunca...", 5},
      {"F.ZDF", "F.ZDF", "", "", 1},
      {"", "", "", "", 1},
      {"F.ZDF\r", "F.ZDF", "F.ZDF", "", 2},
      {"\rT", "", "", "T", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryFileName(c.entry), c.file_name) << c.entry;
    EXPECT_EQ(EntryFilePart(c.entry), c.file_part) << c.entry;
    EXPECT_EQ(EntryWithoutFile(c.entry), c.rest) << c.entry;
    EXPECT_EQ(SplitEntry(c.entry).size(), c.fields) << c.entry;
  }
}

TEST(ListEntryTest, JoinKeepsFieldsInPlace) {
  // A '\r' inside a field is joined as a space, so the three given fields still split back into
  // exactly three.
  EXPECT_EQ(JoinEntry({"F", "a\rb", "c"}), "F\ra b\rc");
  EXPECT_EQ(SplitEntry(JoinEntry({"F", "a\rb", "c"})).size(), 3u);
}

TEST(ListEntryTest, RecentEntryTakesTheVolumeAndTheDefinitionTexts) {
  // The volume path replaces the definition file as the first field, and the title, author, name
  // and last-run fields follow unchanged.
  EXPECT_EQ(MakeRecentEntry("/copias/CONTAS.ZPV", "/defs/C.ZDF\rT\rA\rN\rSeg"),
            "/copias/CONTAS.ZPV\rT\rA\rN\rSeg");
}

TEST(ListEntryTest, InsertRecentDropsOneEntryPastTheLimit) {
  std::vector<std::string> recent;
  for (int i = 0; i < 8; ++i) recent.push_back("V" + std::to_string(i));
  // With eight entries and a limit of 8, the new entry goes to the front and only the last one
  // ("V7") is dropped, so "V6" ends the list.
  InsertRecent(recent, "NEW", 8);
  ASSERT_EQ(recent.size(), 8u);
  EXPECT_EQ(recent.front(), "NEW");
  EXPECT_EQ(recent.back(), "V6");

  InsertRecent(recent, "NEWER", 3);  // one entry removed per new one, even far above the limit
  EXPECT_EQ(recent.size(), 8u);
  EXPECT_EQ(recent.front(), "NEWER");
}

TEST(ListEntryTest, InsertRecentKeepsOneEntryPerFirstVolume) {
  std::vector<std::string> recent = {"/c/A.ZPV\rT\rA\rN\rSeg", "/c/ENORME.ZPV\rT\rA\rN\rTer",
                                     "/c/B.ZPV\rT\rA\rN\rQua", "/c/ENORME.ZPV\rT\rA\rN\rQui"};
  // Entries whose first field equals the new one's are removed: both older ENORME entries go, the
  // new one is put first, and A and B keep their order.
  InsertRecent(recent, "/c/ENORME.ZPV\rT\rA\rN\rSex", 8);
  EXPECT_EQ(recent, (std::vector<std::string>{"/c/ENORME.ZPV\rT\rA\rN\rSex",
                                              "/c/A.ZPV\rT\rA\rN\rSeg", "/c/B.ZPV\rT\rA\rN\rQua"}));
  // The first field is compared with case, so the lower-case path counts as a different file and
  // nothing is removed (3 to 4 entries).
  InsertRecent(recent, "/c/enorme.ZPV\rT\rA\rN\rSab", 8);  // another file on this system
  EXPECT_EQ(recent.size(), 4u);
}

TEST(ListEntryTest, LastRunTexts) {
  InstallPortugueseNames();
  struct Case {
    std::string stored, shown;
  };
  // The stored value is a day number whose fraction is the time of day: .75 of 24 hours gives
  // 18:00:00, and a comma works as the decimal point too. "0" shows as never, and text, empty,
  // negative or far too large values show the invalid-date text.
  const Case cases[] = {
      {"0", "nunca..."},
      {"37629.75", "Qua, 08/Jan/2003, 18:00:00"},
      {"37629,75", "Qua, 08/Jan/2003, 18:00:00"},
      {"abc", T("(data inválida)")},
      {"", T("(data inválida)")},
      {"-5", T("(data inválida)")},
      {"1e300", T("(data inválida)")},
  };
  for (const Case& c : cases) EXPECT_EQ(LastRunText(c.stored), c.shown) << c.stored;
}

class MakeEntryTest : public ::testing::Test {
 protected:
  // Each call writes the given text to the same D.ZDF in the fixture's temporary directory and
  // returns its path.
  std::string File(const std::string& text) {
    const std::string path = dir_ / "D.ZDF";
    test::WriteFile(path, text);
    return path;
  }
  test::TTempDir dir_;
};

TEST_F(MakeEntryTest, DefaultsOfADefinitionWithOnlyADate) {
  const std::string path = File("[Info]\r\nDate=\r\n");
  // A Date key, even an empty one, is enough for an entry; the missing title and author get
  // placeholders, and the last run shows "nunca...".
  EXPECT_EQ(MakeEntry(path), path + "\r<sem titulo>\r<autor nao especificado>\r...\rnunca...");
}

TEST_F(MakeEntryTest, NotADefinition) {
  // There is no entry for a definition without a Date key, for text that is not a definition, or
  // for a missing file, a directory or an empty path.
  EXPECT_EQ(MakeEntry(File("[Info]\r\nTitle=Sem data\r\n")), "");
  EXPECT_EQ(MakeEntry(File("texto qualquer\n\x01\x02")), "");
  EXPECT_EQ(MakeEntry(dir_ / "MISSING.ZDF"), "");
  EXPECT_EQ(MakeEntry(dir_.Path()), "");  // a directory
  EXPECT_EQ(MakeEntry(""), "");
}

TEST_F(MakeEntryTest, LastDateThatIsNotANumberDoesNotStopTheEntry) {
  InstallPortugueseNames();
  const std::string path = File("[Info]\r\nDate=1\r\nTitle=X\r\nLastDate=ontem\r\n");
  // A LastDate that is not a number still gives an entry, and only its last field shows the
  // invalid-date text.
  EXPECT_EQ(SplitEntry(MakeEntry(path)).back(), T("(data inválida)"));
}

}  // namespace
}  // namespace salvor
