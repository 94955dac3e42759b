// INI profiles: the reading rules on hand-written files, in-place updates, commits.
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Builds a profile from bytes alone, so nothing is read from disk; the tests that use it never
// call Commit, so the name is never written.
TIniFile Ini(const std::string& bytes) { return TIniFile::FromBytes("mem.ini", bytes); }

TEST(IniRead, ValueRules) {
  const TIniFile ini =
      Ini("[Info]\r\n"
          "Title=Contabilidade\r\n"
          "Spaced =   some text   \r\n"
          "Tabbed=\tx\t\r\n"
          "Double=\"  quoted  \"\r\n"
          "Single='it'\r\n"
          "Mixed=\"not matching'\r\n"
          "Inner=a \"b\" c\r\n"
          "OnlyQuotes=\"\"\r\n"
          "OneQuote=\"\r\n"
          "Equals=a=b=c\r\n"
          "Empty=\r\n"
          "Blank=    \r\n"
          "  Indented  = yes\r\n"
          ";Comment=no\r\n"
          "NoEquals\r\n");
  // Each key is paired with the value it must read as. "<default>" marks a line that must not be
  // found under that name: the ";" line is not the key "Comment" or ";Comment", and "NoEquals" is
  // a key without a value. Mixed and OneQuote keep their quotes because no matching pair encloses
  // the text. Blank trims to the empty text, not to the default.
  const std::pair<std::string, std::string> cases[] = {
      {"Title", "Contabilidade"},
      {"Spaced", "some text"},
      {"Tabbed", "x"},
      {"Double", "  quoted  "},
      {"Single", "it"},
      {"Mixed", "\"not matching'"},
      {"Inner", "a \"b\" c"},
      {"OnlyQuotes", ""},
      {"OneQuote", "\""},
      {"Equals", "a=b=c"},
      {"Empty", ""},
      {"Blank", ""},
      {"Indented", "yes"},
      {"Comment", "<default>"},
      {";Comment", "<default>"},
      {"NoEquals", "<default>"},
      {"Missing", "<default>"},
  };
  for (const auto& [key, value] : cases) {
    // The key goes into the failure message so that a failing case names itself.
    EXPECT_EQ(value, ini.ReadString("Info", key, "<default>")) << key;
  }
}

TEST(IniRead, MissingKeyVersusEmptyValue) {
  // "Title=" has an "=" with nothing after it, so it is present and empty, which is not the same
  // as the absent Author.
  const TIniFile ini = Ini("[Info]\nTitle=\n");
  EXPECT_TRUE(ini.HasKey("Info", "Title"));
  EXPECT_EQ("", ini.ReadString("Info", "Title", "No title"));
  EXPECT_FALSE(ini.HasKey("Info", "Author"));
  EXPECT_EQ("No author", ini.ReadString("Info", "Author", "No author"));
  // A group that is not in the file gives the default, as a missing key does.
  EXPECT_EQ("x", ini.ReadString("Other", "Title", "x"));
}

TEST(IniRead, GroupsAndKeysIgnoreCase) {
  // The blanks inside "[  Info  ]" are trimmed, so the group is found as "info".
  const TIniFile ini = Ini("[SECTION1]\r\npath=/dados\r\n[  Info  ]\r\nTITLE=t\r\n");
  EXPECT_EQ("/dados", ini.ReadString("Section1", "Path", ""));
  EXPECT_EQ("/dados", ini.ReadString("section1", "PATH", ""));
  EXPECT_EQ("t", ini.ReadString("info", "title", ""));
  // Accented letters too.
  const TIniFile accented = Ini(Utf8ToCp1252("[SECÇÃO]\r\nNOTAÇÃO=1\r\n"));
  // Upper- and lower-case accented letters must match too: "SECÇÃO" in the file is found as
  // "secção".
  EXPECT_EQ("1", accented.ReadString(T("secção"), T("notação"), ""));
}

TEST(IniRead, KeysBelongToTheirGroupOnly) {
  // "Title=outside" comes before any header, so it is in the headerless first group, which a read
  // of group "" does not reach.
  const TIniFile ini = Ini("Title=outside\r\n[A]\r\nKey=a\r\n[B]\r\nKey=b\r\n[A]\r\nOther=x\r\n");
  EXPECT_EQ("a", ini.ReadString("A", "Key", ""));
  EXPECT_EQ("b", ini.ReadString("B", "Key", ""));
  EXPECT_EQ("none", ini.ReadString("", "Title", "none"));
  // The first group of a name is the one read.
  EXPECT_EQ("none", ini.ReadString("A", "Other", "none"));
}

TEST(IniRead, LineEnds) {
  // The three inputs use LF with no end on the last line, CR LF throughout, and LF and CR LF mixed
  // in one file.
  for (const std::string& bytes :
       {std::string("[G]\nA=1\nB=2"), std::string("[G]\r\nA=1\r\nB=2\r\n"),
        std::string("[G]\nA=1\r\nB=2\n")}) {
    const TIniFile ini = Ini(bytes);
    EXPECT_EQ("1", ini.ReadString("G", "A", ""));
    EXPECT_EQ("2", ini.ReadString("G", "B", ""));
  }
}

TEST(IniRead, LongValuesAreCut) {
  const std::string value(3000, 'v');
  // 3000 characters are cut to 2047, and the "After" line is still found, so the cut shortens the
  // value but does not change where lines split.
  const TIniFile ini = Ini("[G]\r\nLong=" + value + "\r\nAfter=ok\r\n");
  EXPECT_EQ(std::string(2047, 'v'), ini.ReadString("G", "Long", ""));
  EXPECT_EQ("ok", ini.ReadString("G", "After", ""));
}

TEST(IniRead, Integers) {
  const TIniFile ini =
      Ini("[I]\r\nDec=18\r\nNeg=-1\r\nHex=0x12\r\nHexUp=0X1f\r\nDollar=$FF\r\nAllBits=$FFFFFFFF\r\n"
          "Max=2147483647\r\nMin=-2147483648\r\nOver=2147483648\r\nHexOver=0x100000000\r\n"
          "Text=abc\r\nEmpty=\r\nSpaced= 42 \r\nPlus=+5\r\nFloat=1.5\r\nBareHex=0x\r\n"
          "Quoted=\"7\"\r\nMinusHex=-$10\r\n");
  // AllBits is 8 hex digits read as the 32-bit pattern, so it gives -1. Over and HexOver do not
  // fit in 32 bits and give the default. Plus, Float, BareHex and MinusHex are not in the accepted
  // forms and also give the default. Spaced and Quoted are trimmed and unquoted before the number
  // is read.
  const std::pair<std::string, int32_t> cases[] = {
      {"Dec", 18},     {"Neg", -1},        {"Hex", 18},        {"HexUp", 31},   {"Dollar", 255},
      {"AllBits", -1}, {"Max", INT32_MAX}, {"Min", INT32_MIN}, {"Over", 99},    {"HexOver", 99},
      {"Text", 99},    {"Empty", 99},      {"Spaced", 42},     {"Plus", 99},    {"Float", 99},
      {"BareHex", 99}, {"Quoted", 7},      {"MinusHex", 99},   {"Missing", 99},
  };
  for (const auto& [key, value] : cases) EXPECT_EQ(value, ini.ReadInteger("I", key, 99)) << key;
}

TEST(IniWrite, ReplacesTheKeysLineKeepingEverythingElse) {
  const std::string before =
      "; made by hand\r\n"
      "[Info]\r\n"
      "Title=Old\r\n"
      "Foreign=kept  \r\n"
      "\r\n"
      "[Mine]\r\n"
      "x = 1\r\n";
  TIniFile ini = Ini(before);
  // The group and key match without regard to case. The replaced line is written with the key as
  // given here ("title"), while Foreign's trailing blanks are kept untouched.
  ini.WriteString("INFO", "title", "New");
  EXPECT_EQ(
      "; made by hand\r\n"
      "[Info]\r\n"
      "title=New\r\n"
      "Foreign=kept  \r\n"
      "\r\n"
      "[Mine]\r\n"
      "x = 1\r\n",
      ini.Bytes());
}

TEST(IniWrite, MissingKeyGoesAtTheEndOfItsGroup) {
  TIniFile ini = Ini("[Info]\r\nTitle=t\r\n\r\n[Section1]\r\nPath=/x\r\n");
  // LastDate is inserted after Title and before the blank line that ends [Info], so the blank line
  // stays between the groups.
  ini.WriteString("Info", "LastDate", "37629,75");
  // The integer is written in decimal, so -1 appears as "Recurse=-1".
  ini.WriteInteger("Section1", "Recurse", -1);
  EXPECT_EQ("[Info]\r\nTitle=t\r\nLastDate=37629,75\r\n\r\n[Section1]\r\nPath=/x\r\nRecurse=-1\r\n",
            ini.Bytes());
}

TEST(IniWrite, MissingGroupGoesAtTheEndOfTheFile) {
  TIniFile ini = Ini("[Info]\r\nTitle=t");  // no line end on the last line
  // The last line had no line end, so it gains CR LF before the new group is added. Without that,
  // "[Section2]" would run onto "Title=t".
  ini.WriteString("Section2", "Path", "*1*Modelos");
  EXPECT_EQ("[Info]\r\nTitle=t\r\n[Section2]\r\nPath=*1*Modelos\r\n", ini.Bytes());
  TIniFile empty = Ini("");
  empty.WriteString("Info", "Title", "t");
  // An empty profile gets a header line and then the key.
  EXPECT_EQ("[Info]\r\nTitle=t\r\n", empty.Bytes());
}

TEST(IniWrite, UnchangedLinesKeepTheirBytes) {
  // An LF-only file: rewriting a key with its own value changes nothing.
  const std::string before = "[Info]\nTitle=t\nNotes=n\n";
  TIniFile ini = Ini(before);
  ini.WriteString("Info", "Title", "t");
  // Writing the value the key already holds leaves the LF-only bytes exactly as they were.
  EXPECT_EQ(before, ini.Bytes());
  ini.WriteString("Info", "Notes", "m");
  // Only the rewritten line takes CR LF; the other lines keep their LF.
  EXPECT_EQ("[Info]\nTitle=t\nNotes=m\r\n", ini.Bytes());
}

TEST(IniWrite, ValuesReadBackAsWritten) {
  const std::string values[] = {
      "plain", "  leading", "trailing  ", "'quoted'",     "\"dq\"",
      "",      "a=b",       "\"",         "Secção", std::string(100, 'x')};
  TIniFile ini = Ini("");
  int i = 0;
  for (const std::string& v : values) ini.WriteString("G", "K" + std::to_string(i++), v);
  const TIniFile back = Ini(ini.Bytes());
  i = 0;
  for (const std::string& v : values) {
    EXPECT_EQ(v, back.ReadString("G", "K" + std::to_string(i++), "<missing>"));
  }
}

TEST(IniWrite, LineBreaksCannotMakeNewKeys) {
  TIniFile ini = Ini("[Info]\r\n");
  // Each break becomes blanks: the CR LF pair gives two blanks and the LF gives one, so
  // "Options=0" stays inside Notes' value.
  ini.WriteString("Info", "Notes", "one\r\nOptions=0\nthree");
  const TIniFile back = Ini(ini.Bytes());
  EXPECT_EQ("one  Options=0 three", back.ReadString("Info", "Notes", ""));
  EXPECT_FALSE(back.HasKey("Info", "Options"));
}

TEST(IniWrite, EraseGroupRemovesAllItsLines) {
  TIniFile ini = Ini("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n[C]\r\n");
  // Both "[A]" and "[a]" are removed with every line under them, including [A]'s blank line, while
  // [B] and [C] stay.
  ini.EraseGroup("A");
  EXPECT_EQ("[B]\r\ny=2\r\n[C]\r\n", ini.Bytes());
  ini.EraseGroup("missing");
  EXPECT_EQ("[B]\r\ny=2\r\n[C]\r\n", ini.Bytes());
}

class IniFileTest : public ::testing::Test {
 protected:
  // The injected faults are reset after each test so they cannot leak into the next one.
  void TearDown() override { FaultPlan() = {}; }
  test::TTempDir dir_;
};

TEST_F(IniFileTest, Windows1252FileRoundTripsByteForByte) {
  // The file holds bytes outside the defined Windows-1252 letters, mixed line ends, a line that is
  // neither key nor header, an indented header and no final line end. Bytes() must give every one
  // of them back unchanged.
  const std::string bytes =
      "[Info]\r\n"
      "Title=Contabilidade\r\n"
      "Notes=C\xF3pia semanal \x80 \x93\x94\r\n"
      "Odd\x81=\xFF\xFE\r\n"
      "\r\n"
      "; coment\xE1rio\n"
      "[Sec\xE7\xE3o]\n"
      "Path=/dados/Mar\xE7o\r\n"
      "garbage line\r\n"
      "  [  spaced ]  \r\n"
      "last=no newline";
  const std::string name = dir_ / "def.zdf";
  test::WriteFile(name, bytes);
  TIniFile ini(name);
  EXPECT_EQ(bytes, ini.Bytes());
  // The header "[Sec\xE7\xE3o]" is decoded from Windows-1252 and found under the UTF-8 name in
  // upper case.
  EXPECT_EQ("/dados/Março", ini.ReadString("SECÇÃO", "path", ""));
  ini.WriteString("Info", "Title", "Contabilidade");  // the same value
  ini.Commit();
  EXPECT_EQ(bytes, test::ReadFile(name));
  // The directory still holds only the file, so the commit left no temporary file behind.
  EXPECT_EQ(std::vector<std::string>{"def.zdf"}, test::ListDir(dir_.Path()));
}

TEST_F(IniFileTest, TextsBeyondWindows1252AreWrittenInUtf8WithAByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  struct TCase {
    const char* what;
    std::string before;  // the file's bytes
    std::string value;   // written to [Secção] Path
    std::string after;   // the file's bytes after the commit
  };
  const TCase cases[] = {
      {"Windows-1252 stays so", "[Sec\xE7\xE3o]\r\nPath=x\r\n", "/dados/Março",
       "[Sec\xE7\xE3o]\r\nPath=/dados/Mar\xE7o\r\n"},
      {"a text beyond it turns the file to UTF-8", "[Sec\xE7\xE3o]\r\nPath=x\r\n",
       "/home/utilizador/Фото", bom + "[Secção]\r\nPath=/home/utilizador/Фото\r\n"},
      {"a UTF-8 file stays UTF-8", bom + "[Secção]\r\nPath=Фото\r\n", "/dados",
       bom + "[Secção]\r\nPath=/dados\r\n"},
      {"a new file of such texts", "", "😀", bom + "[Secção]\r\nPath=😀\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir_ / "def.zdf";
    test::WriteFile(name, c.before);
    // Each call loads the file, changes the value and commits, so the encoding is chosen again for
    // every case.
    WriteProfileString(name, "Secção", "Path", c.value);
    EXPECT_EQ(c.after, test::ReadFile(name));
    EXPECT_EQ(c.value, ReadProfileString(name, "SECÇÃO", "path", ""));
  }
  // Bytes of a UTF-8 file that are not UTF-8 read as U+FFFD, never as a broken text.
  EXPECT_EQ("a\xEF\xBF\xBD" "b", Ini(bom + "[G]\nk=a\xFF" "b\n").ReadString("G", "k", ""));
  // A mark only counts at the very start.
  EXPECT_EQ(Cp1252ToUtf8("x\xEF\xBB\xBF"),
            Ini("[G]\nk=x\xEF\xBB\xBF\n").ReadString("G", "k", ""));
}

TEST_F(IniFileTest, WritesCreateAMissingFile) {
  const std::string name = dir_ / "new.ini";
  // The file does not exist yet; the first write creates it.
  WriteProfileString(name, "Info", "Title", "t");
  WriteProfileString(name, "Info", "Author", "a");
  EXPECT_EQ("[Info]\r\nTitle=t\r\nAuthor=a\r\n", test::ReadFile(name));
  EXPECT_EQ("a", ReadProfileString(name, "info", "author", ""));
  EraseProfileGroup(name, "Info");
  // Erasing the only group leaves an empty file in place rather than removing it.
  EXPECT_EQ("", test::ReadFile(name));
  EXPECT_EQ("d", ReadProfileString(dir_ / "missing.ini", "Info", "Title", "d"));
}

TEST_F(IniFileTest, CommitKeepsTheFilesMode) {
  const std::string name = dir_ / "mode.ini";
  test::WriteFile(name, "[G]\r\n");
  // The commit replaces the file through a new file, yet the new file must end up with the old
  // mode, 0640.
  ASSERT_EQ(0, chmod(name.c_str(), 0640));
  WriteProfileString(name, "G", "k", "v");
  struct stat st;
  ASSERT_EQ(0, stat(name.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
}

TEST_F(IniFileTest, CommitReplacesTheTargetOfALink) {
  const std::string real = dir_ / "real.ini";
  const std::string link = dir_ / "link.ini";
  test::WriteFile(real, "[G]\r\nk=1\r\n");
  // The link holds the relative name "real.ini", and that name must still be there after the
  // write.
  ASSERT_EQ(0, symlink("real.ini", link.c_str()));
  WriteProfileString(link, "G", "k", "2");
  char target[64] = {};
  // readlink does not add a terminating NUL, so the buffer starts zeroed and the read leaves room
  // for the last zero.
  ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ("real.ini", target);
  // The new text is in the file the link points to, so the link was not replaced by a plain file.
  EXPECT_EQ("[G]\r\nk=2\r\n", test::ReadFile(real));
}

TEST_F(IniFileTest, FailedWritesNameTheFileAndLeaveItWhole) {
  const std::string name = dir_ / "def.zdf";
  const std::string before = "[Info]\r\nTitle=old\r\n";
  test::WriteFile(name, before);
  const auto expect_refused = [&](const std::string& file) {
    try {
      // The 500-character value makes the write larger than the fault budget below.
      WriteProfileString(file, "Info", "Title", std::string(500, 'n'));
      ADD_FAILURE() << "written";
    } catch (const TIniWriteError& e) {
      EXPECT_EQ("Unable to write to " + file, std::string(e.what()));
      EXPECT_EQ(file, e.FileName());
    }
  };
  FaultPlan().write_budget = 10;  // the disk fills during the write
  expect_refused(name);
  FaultPlan() = {};
  // After the failure the old text is still there in full and no temporary file is left in the
  // directory.
  EXPECT_EQ(before, test::ReadFile(name));
  EXPECT_EQ(std::vector<std::string>{"def.zdf"}, test::ListDir(dir_.Path()));

  ASSERT_EQ(0, chmod(name.c_str(), 0444));  // a read-only file is not replaced
  expect_refused(name);
  EXPECT_EQ(before, test::ReadFile(name));

  // A file in a directory that does not exist cannot be written, and the write must not create the
  // directory.
  expect_refused(dir_ / "missing/def.zdf");
  EXPECT_FALSE(test::Exists(dir_ / "missing"));
}

TEST_F(IniFileTest, UnreadableFileIsAnErrorNotAnEmptyProfile) {
  // Reading a directory fails; a later write must not replace what could not be read.
  const std::string name = dir_ / "dir.ini";
  ASSERT_EQ(0, mkdir(name.c_str(), 0755));
  // A directory cannot be read as a file, so the constructor throws instead of treating it as an
  // empty profile.
  EXPECT_THROW(TIniFile{name}, TFileError);
  EXPECT_EQ("d", ReadProfileString(name, "G", "k", "d"));
  // The write refuses rather than replacing a path whose contents could not be read.
  EXPECT_THROW(WriteProfileString(name, "G", "k", "v"), TIniWriteError);
}

TEST(IniWrite, ManyGroupsEachFoundByName) {
  TIniFile ini = Ini("");
  // 2000 groups, each new one appended at the end, so every write looks its group up by name in
  // the group index.
  for (int i = 1; i <= 2000; ++i) {
    ini.WriteString("Section" + std::to_string(i), "Path", "/p" + std::to_string(i));
  }
  const TIniFile back = Ini(ini.Bytes());
  EXPECT_EQ("/p1999", back.ReadString("section1999", "path", ""));
}

// A file whose last line ends in CR without LF: adding after it must not change its value.
TEST(IniWrite, LastLineEndingInALoneCarriageReturnKeepsItsValue) {
  for (const char* bytes : {"[G]\nk=v\r", "[G]\r\nk=v\r"}) {
    TIniFile ini = Ini(bytes);
    // After "v\r" the new group must start on a line of its own. The later key must land in G
    // after k's line, and k must still read "v".
    ini.WriteString("H", "x", "1");
    ini.WriteString("G", "j", "2");
    const TIniFile back = Ini(ini.Bytes());
    EXPECT_EQ("v", back.ReadString("G", "k", ""));
    EXPECT_EQ("2", back.ReadString("G", "j", ""));
    EXPECT_EQ("1", back.ReadString("H", "x", ""));
  }
}

// The index finds the first group of a repeated name and the first line of a repeated key, as
// the search from the top did, also after writes and erases.
TEST(IniRead, RepeatedGroupsAndKeysReadTheFirst) {
  TIniFile ini = Ini("[A]\nk=1\nK=2\n[b]\nk=3\n[a]\nk=4\nj=5\n");
  // "K=2" repeats "k" in another case, so the first line wins and the read gives "1".
  EXPECT_EQ("1", ini.ReadString("a", "k", ""));
  EXPECT_EQ("", ini.ReadString("A", "j", ""));  // j is in the second [a] only
  // The write goes to the first [A], the group that is read, not to the second one where j already
  // is.
  ini.WriteString("a", "j", "6");
  EXPECT_EQ("6", ini.ReadString("A", "J", ""));
  ini.WriteString("B", "k", "7");
  EXPECT_EQ("7", ini.ReadString("b", "k", ""));
  // This removes both [A] and [a]. The group index must then be rebuilt, since [b] moves to a new
  // position in the groups.
  ini.EraseGroup("A");
  EXPECT_EQ("7", ini.ReadString("b", "k", ""));
  EXPECT_FALSE(ini.HasKey("a", "k"));
  // No group "a" is left, so the write appends a new group at the end of the file.
  ini.WriteString("a", "k", "8");
  const TIniFile back = Ini(ini.Bytes());
  EXPECT_EQ("8", back.ReadString("A", "K", ""));
  EXPECT_EQ("7", back.ReadString("B", "K", ""));
}

// Keys are found by name within a group too: many keys in one group each read their own value,
// also those added after the group's last key and before its trailing blank lines.
TEST(IniWrite, ManyKeysInOneGroupEachFoundByName) {
  TIniFile ini = Ini("[G]\nfirst=0\n\n\n[H]\nk=h\n");
  // Each new key goes after first=0 and before the two blank lines, so the key index must follow
  // lines that shift as keys are inserted.
  for (int i = 1; i <= 5000; ++i) ini.WriteString("G", "k" + std::to_string(i), std::to_string(i));
  for (const int i : {1, 2, 4999, 5000}) {
    EXPECT_EQ(std::to_string(i), ini.ReadString("g", "K" + std::to_string(i), ""));
  }
  EXPECT_EQ("0", ini.ReadString("G", "first", ""));
  EXPECT_EQ("h", ini.ReadString("H", "k", ""));
  const TIniFile back = Ini(ini.Bytes());
  EXPECT_EQ("4321", back.ReadString("G", "k4321", ""));
  EXPECT_EQ("h", back.ReadString("H", "k", ""));
}

// Where the Windows profile functions read hand-edited files differently from a plain reading:
// group lines, lone CRs and key lines without "=".
TEST(IniRead, ReadsAsTheWindowsProfileFunctions) {
  struct TCase {
    const char* bytes;
    const char* group;
    const char* key;
    const char* value;
  };
  // Group names run to the last "]" of the line: "Section3]]" is the group "Section3]", and the
  // name "A ] ; note" is trimmed of its blanks.
  const TCase cases[] = {
      // The group's name runs to the last "]"; what follows it is ignored.
      {"[Section1]xyz\r\nPath=/a\r\n", "Section1", "Path", "/a"},
      {"[Section3]]\r\nPath=/c\r\n", "Section3]", "Path", "/c"},
      {"[Section3]]\r\nPath=/c\r\n", "Section3", "Path", "<default>"},
      {"[ A ] ; note ]\r\nk=1\r\n", "A ] ; note", "k", "1"},
      // Without "]" a line opens no group: it is a valueless entry of the group before.
      {"[Section1]\r\nPath=/a\r\n[Section2\r\nPath=/b\r\nInclude=*.x\r\n", "Section1", "Include",
       "*.x"},
      {"[Section1]\r\nPath=/a\r\n[Section2\r\nPath=/b\r\n", "Section2", "Path", "<default>"},
      {"[Section1]\r\nPath=/a\r\n[Section2\r\nPath=/b\r\n", "Section1", "Path", "/a"},
      // A CR alone ends a line, as LF and CR LF do.
      {"[G]\rA=1\rB=2\r", "G", "B", "2"},
      {"[G]\rA=1\rB=2\r", "G", "A", "1"},
      {"[G]\r\nA=1\rB=2\nC=3", "G", "C", "3"},
      {"[G]\rA=1\r\r[H]\rA=h\r", "H", "A", "h"},
      // A key line without "=" hides a later line of that name: the first line wins.
      {"[Info]\r\nTitle\r\nTitle=Contas\r\n", "Info", "Title", "<default>"},
      {"[Info]\r\n  title  \r\nTITLE=Contas\r\n", "Info", "Title", "<default>"},
      {"[Info]\r\nTitle=Contas\r\nTitle\r\n", "Info", "Title", "Contas"},
      {"[Info]\r\nTitle\r\nAuthor=Ana\r\n", "Info", "Author", "Ana"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.value, Ini(c.bytes).ReadString(c.group, c.key, "<default>"))
        << c.bytes << " -> [" << c.group << "] " << c.key;
  }
  // A valueless key line still counts as present, even though reading it gives the default.
  EXPECT_TRUE(Ini("[Info]\r\nTitle\r\n").HasKey("Info", "Title"));
}

// Writing over those readings: the line that is read is the one replaced, lone CRs stay line
// ends, and every untouched line keeps its bytes.
TEST(IniWrite, WritesWhatTheWindowsReadingReadsBack) {
  TIniFile ini = Ini("[Info]\rTitle\rTitle=velho\r[Section1]x\rPath=/a\r");
  // The valueless "Title" line is the one that is read, so it is the one replaced. The new line
  // ends in CR LF, while "Title=velho" and its lone CR stay as they were.
  ini.WriteString("Info", "Title", "novo");
  // Include is added after Path's line, which keeps its lone CR, so the "x" after "[Section1]"
  // still leaves the group's name unchanged.
  ini.WriteString("Section1", "Include", "*.*");
  EXPECT_EQ("[Info]\rTitle=novo\r\nTitle=velho\r[Section1]x\rPath=/a\r\nInclude=*.*\r\n",
            ini.Bytes());
  const TIniFile back = Ini(ini.Bytes());
  EXPECT_EQ("novo", back.ReadString("Info", "Title", ""));
  EXPECT_EQ("/a", back.ReadString("Section1", "Path", ""));
  EXPECT_EQ("*.*", back.ReadString("Section1", "Include", ""));
}

}  // namespace
}  // namespace salvor
