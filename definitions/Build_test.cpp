// File selection: Build over real directory trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "definitions/Backunit.h"
#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/Errors.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::Def;

// Each test gets its own temporary root, a fresh TMyBackup and a recorder whose messages the tests
// check.
class BuildTest : public ::testing::Test {
 protected:
  std::string P(const std::string& relative) const { return root_ / relative; }
  void File(const std::string& relative, const std::string& bytes = "x") {
    test::WriteFile(P(relative), bytes);
  }
  void Dir(const std::string& relative) { std::filesystem::create_directories(P(relative)); }
  // Sets the definitions and builds.
  void Build(const std::vector<TSecDefinition>& definitions) {
    // Clears the definitions first, so a test can build twice in the same fixture.
    backup_.Definitions.Clear();
    for (const auto& d : definitions) backup_.Definitions.Add(d);
    backup_.Build();
  }
  // "relative path:kind" of every section, in order.
  std::vector<std::string> Layout() const {
    std::vector<std::string> out;
    for (const auto& s : backup_.Sections) {
      std::string path = s->Path;
      // Strips the temporary root, so paths read like "/A/X"; in these tests a section made from a
      // definition shows kind 0 and one found by walking shows kind 2.
      if (path.rfind(root_.Path(), 0) == 0) path = path.substr(root_.Path().size());
      out.push_back(path + ":" + std::to_string(s->Kind));
    }
    return out;
  }
  std::vector<std::string> Names(int32_t section) const {
    std::vector<std::string> names;
    const TBackupSection& s = *backup_.Section(section);
    // Entry names in stored order; a file taken twice appears twice.
    for (int32_t i = 0; i < s.FileCount; ++i) names.push_back(s.GetFile(i).Name);
    return names;
  }

  test::TTempDir root_;
  TMyBackup backup_;
  test::TMessageRecorder messages_;
};

using Strings = std::vector<std::string>;

TEST_F(BuildTest, RecursiveDefinitionWalksDepthFirst) {
  File("A/a1.txt", "12345");
  File("A/X/x1.txt", "1");
  File("A/X/Y/y1.txt", "22");
  File("A/Z/z1.txt", "333");
  File("A/Z/z2.txt", "");
  Build({Def(P("A"), "*.*", "", -1)});
  // Sections come in depth-first order, A/X/Y before A/Z; the totals are 5 files and 5 + 1 + 2 + 3
  // + 0 = 11 bytes.
  EXPECT_EQ((Strings{"/A:0", "/A/X:2", "/A/X/Y:2", "/A/Z:2"}), Layout());
  EXPECT_EQ((Strings{"a1.txt"}), Names(0));
  EXPECT_EQ((Strings{"x1.txt"}), Names(1));
  EXPECT_EQ((Strings{"y1.txt"}), Names(2));
  EXPECT_EQ((Strings{"z1.txt", "z2.txt"}), Names(3));
  EXPECT_EQ(-1, backup_.Section(0)->ParentIndex);
  EXPECT_EQ(0, backup_.Section(1)->ParentIndex);
  // The derived section A/Z carries A's include mask.
  EXPECT_EQ("*.*", backup_.Section(3)->IncludeText());
  EXPECT_EQ(5, backup_.TotalFiles);
  EXPECT_EQ(11, backup_.TotalSize);
  // Build marks the backup modified, and a plain walk reports nothing.
  EXPECT_TRUE(backup_.Modified);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(BuildTest, FileEntriesCarrySizeTimeAndAttributes) {
  File("A/f.bin", std::string(1234, 'z'));
  Build({Def(P("A"))});
  const TFileItem item = backup_.Section(0)->GetFile(0);
  const std::vector<TSearchEntry> found = FindEntries(P("A/f.bin"), false);
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(1234, item.Size);
  // The entry's time and attributes equal those FindEntries reports for the same file.
  EXPECT_EQ(found[0].Time, item.Time);
  EXPECT_EQ(found[0].Attr, item.Attr);
  EXPECT_NE(0, item.Time);
  EXPECT_EQ(1, item.Compressed);
}

TEST_F(BuildTest, LaterDefinitionTakesOverADerivedSection) {
  File("A/a.txt");
  File("A/B/b.txt");
  File("A/B/b.doc");
  File("A/B/C/c.doc");
  // A/B, found by A's walk, is taken over by the second definition: kind 0, no parent and its own
  // *.txt mask, so b.doc is left out; 3 files in all.
  Build({Def(P("A"), "*.*", "", -1), Def(P("A/B"), "*.txt", "", 0)});
  EXPECT_EQ((Strings{"/A:0", "/A/B:0", "/A/B/C:2"}), Layout());
  const TBackupSection& b = *backup_.Section(1);
  EXPECT_EQ("*.txt", b.IncludeText());
  EXPECT_EQ(-1, b.ParentIndex);
  EXPECT_EQ((Strings{"b.txt"}), Names(1));
  // Found during the first walk, it keeps the masks of A.
  EXPECT_EQ("*.*", backup_.Section(2)->IncludeText());
  EXPECT_EQ((Strings{"c.doc"}), Names(2));
  EXPECT_EQ(3, backup_.TotalFiles);
}

TEST_F(BuildTest, WalkSkipsADefinedSectionAndEverythingBelowIt) {
  File("A/a.txt");
  File("A/B/b.txt");
  File("A/B/C/c.txt");
  File("A/D/d.txt");
  // B is defined first, so A's walk skips B and C below it; B itself does not recurse, so c.txt is
  // never taken and the total is 3.
  Build({Def(P("A/B"), "*.*", "", 0), Def(P("A"), "*.*", "", -1)});
  EXPECT_EQ((Strings{"/A/B:0", "/A:0", "/A/D:2"}), Layout());
  EXPECT_EQ(3, backup_.TotalFiles);
}

TEST_F(BuildTest, RepeatedSectionIsReportedAndSkipped) {
  File("A/a.txt");
  // The first definition wins; the message is also checked against its CP1252 bytes converted to
  // UTF-8.
  Build({Def(P("A"), "*.txt"), Def(P("A"), "*.*", "", -1)});
  ASSERT_EQ(1, backup_.SectionCount());
  EXPECT_EQ("*.txt", backup_.Section(0)->IncludeText());
  EXPECT_EQ((Strings{T("Secção repetida : ") + P("A")}), messages_.messages);
  EXPECT_EQ(Cp1252ToUtf8("Sec\xe7\xe3o repetida : ") + P("A"), messages_.messages.at(0));
}

TEST_F(BuildTest, TrailingSeparatorMakesASecondSection) {
  File("A/a.txt");
  // A path with a trailing separator is not a repeat of the same path listed before it without
  // one, so a.txt is counted twice.
  Build({Def(P("A")), Def(P("A") + "/")});
  EXPECT_EQ((Strings{"/A:0", "/A:0"}), Layout());
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(2, backup_.TotalFiles);
}

TEST_F(BuildTest, TrailingSeparatorFirstMakesTheSecondARepeat) {
  File("A/a.txt");
  // In the other order the plain path is the repeat, and it is reported without the separator.
  Build({Def(P("A") + "/"), Def(P("A"))});
  EXPECT_EQ((Strings{"/A:0"}), Layout());
  EXPECT_EQ((Strings{T("Secção repetida : ") + P("A")}), messages_.messages);
}

TEST_F(BuildTest, RecurseOtherThanMinusOneStaysInTheDirectory) {
  File("A/a.txt");
  File("A/B/b.txt");
  // Only -1 walks subdirectories; 0, 1, 2 and -2 give A alone.
  for (int32_t recurse : {0, 1, 2, -2}) {
    Build({Def(P("A"), "*.*", "", recurse)});
    EXPECT_EQ((Strings{"/A:0"}), Layout()) << recurse;
  }
}

TEST_F(BuildTest, FileMatchedByTwoIncludeMasksIsTakenTwice) {
  File("A/x.txt", "1234567");
  // x.txt matches both masks and is listed twice: 2 entries and 7 * 2 = 14 bytes, in the section
  // and in the totals.
  Build({Def(P("A"), "*.txt;*.*")});
  EXPECT_EQ((Strings{"x.txt", "x.txt"}), Names(0));
  EXPECT_EQ(2, backup_.Section(0)->FileCount);
  EXPECT_EQ(14, backup_.Section(0)->TotalSize());
  EXPECT_EQ(14, backup_.TotalSize);
}

TEST_F(BuildTest, EntriesFromSeveralMasksAreSortedWithoutRegardToCase) {
  File("A/b.txt");
  File("A/C.doc");
  File("A/a.doc");
  // Entries gathered from two masks are merged and sorted without regard to case: a.doc, b.txt,
  // C.doc.
  Build({Def(P("A"), "*.txt;*.doc")});
  EXPECT_EQ((Strings{"a.doc", "b.txt", "C.doc"}), Names(0));
}

TEST_F(BuildTest, ExcludeMasksApplyWithoutRegardToCase) {
  File("A/keep.txt");
  File("A/Drop.TMP");
  File("A/~lock.doc");
  // Drop.TMP falls to *.tmp and ~lock.doc to ~*.*.
  Build({Def(P("A"), "*.*", "*.tmp;~*.*")});
  EXPECT_EQ((Strings{"keep.txt"}), Names(0));
}

// Names excluded in one directory do not hide files of the same name elsewhere.
TEST_F(BuildTest, ExcludedNamesBelongToTheirDirectory) {
  File("A/a.tmp");
  File("B/a.tmp");
  File("B/b.tmp");
  // A's exclusion of *.tmp does not remove B's files of the same names.
  Build({Def(P("A"), "*.*", "*.tmp"), Def(P("B"), "*.*", "")});
  EXPECT_TRUE(Names(0).empty());
  EXPECT_EQ((Strings{"a.tmp", "b.tmp"}), Names(1));
}

TEST_F(BuildTest, ExcludedNamesOfAParentDoNotReachItsSubdirectories) {
  File("A/a.tmp");
  File("A/S/a.tmp");
  File("A/S/b.tmp");
  Build({Def(P("A"), "*.*", "a.tmp", -1)});
  EXPECT_TRUE(Names(0).empty());
  // The derived section carries the exclude mask, so its own a.tmp is excluded there too.
  EXPECT_EQ((Strings{"b.tmp"}), Names(1));
  // Here A/S has its own definition without an exclude mask, so its a.tmp is kept.
  Build({Def(P("A"), "*.*", "a.tmp", 0), Def(P("A/S"), "*.*", "", 0)});
  EXPECT_EQ((Strings{"a.tmp", "b.tmp"}), Names(1));
}

TEST_F(BuildTest, HiddenFilesAreTakenDotDirectoriesAreNotEntered) {
  File("A/.profile");
  File("A/v.txt");
  File("A/.git/config");
  File("A/sub/.hidden");
  // Dot files are listed, but .git is not entered and gets no section; sub is entered and its
  // .hidden listed.
  Build({Def(P("A"), "*.*", "", -1)});
  EXPECT_EQ((Strings{"/A:0", "/A/sub:2"}), Layout());
  EXPECT_EQ((Strings{".profile", "v.txt"}), Names(0));
  EXPECT_EQ((Strings{".hidden"}), Names(1));
}

TEST_F(BuildTest, MissingDirectoryGivesAnEmptySection) {
  // A missing directory still makes a section, with no files and no message.
  Build({Def(P("nowhere"), "*.*", "", -1)});
  EXPECT_EQ((Strings{"/nowhere:0"}), Layout());
  EXPECT_EQ(0, backup_.Section(0)->FileCount);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(BuildTest, ReferencesResolveThroughChains) {
  File("D/Modelos/m.dot");
  File("D/Modelos/2024/r.txt");
  // *N*name names a subdirectory of definition N's path, counting from 1; ParentIndex records the
  // section it was resolved through, and the resolution depth is back to 0 afterwards.
  Build({Def(P("D"), "*.doc"), Def("*1*Modelos", "*.*"), Def("*2*2024", "*.txt")});
  EXPECT_EQ((Strings{"/D:0", "/D/Modelos:0", "/D/Modelos/2024:0"}), Layout());
  EXPECT_EQ(-1, backup_.Section(0)->ParentIndex);
  EXPECT_EQ(0, backup_.Section(1)->ParentIndex);
  EXPECT_EQ(1, backup_.Section(2)->ParentIndex);
  EXPECT_EQ((Strings{"m.dot"}), Names(1));
  EXPECT_EQ((Strings{"r.txt"}), Names(2));
  EXPECT_EQ(0, backup_.Definitions.Depth());
}

TEST_F(BuildTest, ReferenceMayPointForward) {
  File("D/x/f.txt");
  // *2*x refers to a definition listed after it and still resolves to D/x.
  Build({Def("*2*x"), Def(P("D"))});
  EXPECT_EQ((Strings{"/D/x:0", "/D:0"}), Layout());
  EXPECT_EQ(1, backup_.Section(0)->ParentIndex);
}

TEST_F(BuildTest, SelfReferenceIsADeadlock) {
  File("A/a.txt");
  TMyBackup& b = backup_;
  b.Definitions.Add(Def(P("A")));
  // The second definition refers to itself; resolution stops with TBuildStopped and the message
  // below.
  b.Definitions.Add(Def("*2*x"));
  EXPECT_THROW(b.Build(), TBuildStopped);
  EXPECT_EQ((Strings{"Deadlock recursivo em GetFullPath... verifique definicoes..."}),
            messages_.messages);
  EXPECT_EQ(0, b.Definitions.Depth());
  // The sections built so far stay; the totals stay 0.
  EXPECT_EQ((Strings{"/A:0"}), Layout());
  EXPECT_EQ(0, b.TotalFiles);
  EXPECT_EQ(0, b.TotalSize);
  // A caller that does not know the stop still ends its operation cleanly.
  try {
    // A second Build stops the same way, and what() carries the same message text.
    b.Build();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ("Deadlock recursivo em GetFullPath... verifique definicoes...", e.what());
  }
}

// A chain of n definitions, each referring to the next, the last plain: resolving the first
// takes n nested calls.
std::vector<TSecDefinition> Chain(int n, const std::string& base) {
  // For n = 3 this gives "*2*d1", "*3*d2" and base, and the first resolves to base/d2/d1.
  std::vector<TSecDefinition> defs;
  for (int i = 1; i < n; ++i)
    defs.push_back(Def("*" + std::to_string(i + 1) + "*d" + std::to_string(i)));
  defs.push_back(Def(base));
  return defs;
}

TEST_F(BuildTest, FiftyNestedReferencesResolve) {
  Dir("base");
  Build(Chain(50, P("base")));
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(50, backup_.SectionCount());
  std::string expected = P("base");
  // Definition 1 resolves to base/d49/.../d1, each outer reference adding its component after the
  // inner one's.
  for (int i = 49; i >= 1; --i) expected += "/d" + std::to_string(i);
  EXPECT_EQ(expected, backup_.Section(0)->Path);
}

TEST_F(BuildTest, FiftyFirstNestedCallIsADeadlock) {
  Dir("base");
  // With 51 definitions the first resolution needs 51 nested calls, one too many: one message, no
  // sections at all, and the depth reset to 0.
  EXPECT_THROW(Build(Chain(51, P("base"))), TBuildStopped);
  EXPECT_EQ(1u, messages_.messages.size());
  EXPECT_EQ(0, backup_.SectionCount());
  EXPECT_EQ(0, backup_.Definitions.Depth());
}

TEST_F(BuildTest, BadReferencesStopBuildWithConversionAndListErrors) {
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"*a*x", "'a' is not a valid integer value"},
      {"*1x", "'1x' is not a valid integer value"},
      {"*9*x", "List index out of bounds (8)"},
      {"**x", "List index out of bounds (-1)"},
  };
  // The number in *N*name is parsed as an integer and checked against the list of two definitions:
  // "1x" has no second star and is parsed whole, 9 gives index 8, an empty number index -1. Each
  // case throws TSalvorError after A's section is made.
  for (const auto& c : cases) {
    try {
      Build({Def(P("A")), Def(c.path)});
      ADD_FAILURE() << c.path;
    } catch (const TSalvorError& e) {
      EXPECT_STREQ(c.message, e.what()) << c.path;
    }
    EXPECT_EQ(1, backup_.SectionCount()) << c.path;
    EXPECT_EQ(0, backup_.Definitions.Depth()) << c.path;
  }
}

TEST_F(BuildTest, EmptyResolvedPathIsSkipped) {
  File("A/a.txt");
  // An empty path, given or default, is skipped without a message.
  Build({Def(""), Def(P("A")), TSecDefinition{}});
  EXPECT_EQ((Strings{"/A:0"}), Layout());
  EXPECT_TRUE(messages_.messages.empty());
}

// No directory can have a name longer than the system allows; such a definition is skipped, so
// that long reference chains cannot multiply a definition file's size in memory.
TEST_F(BuildTest, PathLongerThanAnyDirectoryNameIsSkipped) {
  const std::string part(2040, 'x');
  // Definition 2 is A plus one 2040-character part; definitions 3 and 4 add a second and a third
  // part and are dropped, leaving two sections.
  Build({Def(P("A")), Def("*1*" + part), Def("*2*" + part), Def("*3*" + part)});
  ASSERT_EQ(2, backup_.SectionCount());
  EXPECT_EQ(P("A") + "/" + part, backup_.Section(1)->Path);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(BuildTest, MasksNamingAnotherDirectorySelectNothing) {
  File("A/a.txt");
  File("A/S/s.txt");
  File("other/o.txt");
  // Masks with a directory part, whether include or exclude, match nothing; only *.txt takes
  // a.txt.
  Build({Def(P("A"), "S/*.txt;../other/*.*;*.txt", "../A/*.*")});
  EXPECT_EQ((Strings{"a.txt"}), Names(0));
}

TEST_F(BuildTest, RebuildReplacesTheSections) {
  File("A/a.txt");
  File("A/B/b.txt");
  Build({Def(P("A"), "*.*", "", -1)});
  ASSERT_EQ(2, backup_.SectionCount());
  // The second Build keeps none of the first build's sections.
  Build({Def(P("A"))});
  EXPECT_EQ((Strings{"/A:0"}), Layout());
  EXPECT_EQ(1, backup_.TotalFiles);
}

TEST_F(BuildTest, TotalsAreTheSumsOfTheSections) {
  File("A/a", std::string(100, 'a'));
  File("A/B/b", std::string(20, 'b'));
  File("A/B/c", std::string(3, 'c'));
  File("Z/z", std::string(4000, 'z'));
  // z is matched by both * and z, so it counts twice: files 3 + 2 = 5, bytes 100 + 20 + 3 + 4000 *
  // 2 = 8123.
  Build({Def(P("A"), "*.*", "", -1), Def(P("Z"), "*;z")});
  int64_t files = 0, bytes = 0;
  for (const auto& s : backup_.Sections) {
    files += s->FileCount;
    bytes += s->TotalSize();
  }
  EXPECT_EQ(files, backup_.TotalFiles);
  EXPECT_EQ(bytes, backup_.TotalSize);
  EXPECT_EQ(5, backup_.TotalFiles);
  EXPECT_EQ(8123, backup_.TotalSize);
}

TEST_F(BuildTest, SymbolicLinksToDirectoriesAreNotFollowed) {
  File("A/a.txt");
  File("A/S/s.txt");
  // S/loop points back to A and A/up points to A/S; neither link gets a section.
  ASSERT_EQ(0, symlink(P("A").c_str(), P("A/S/loop").c_str()));
  ASSERT_EQ(0, symlink(P("A/S").c_str(), P("A/up").c_str()));
  Build({Def(P("A"), "*.*", "", -1)});
  EXPECT_EQ((Strings{"/A:0", "/A/S:2"}), Layout());
}

TEST_F(BuildTest, DeepTreeEnds) {
  std::string relative = "A";
  // 300 levels below A, each one walked: 301 sections, with the leaf in the last.
  for (int i = 0; i < 300; ++i) relative += "/d";
  File(relative + "/leaf.txt");
  Build({Def(P("A"), "*.*", "", -1)});
  EXPECT_EQ(301, backup_.SectionCount());
  EXPECT_EQ(1, backup_.TotalFiles);
  EXPECT_EQ((Strings{"leaf.txt"}), Names(300));
}

TEST_F(BuildTest, TakenOverSectionFoundAgainIsRescannedNotDuplicated) {
  File("A/a.txt");
  File("A/B/b.txt");
  File("A/B/C/c.txt");
  // The second definition (trailing separator) walks A again and finds the derived sections.
  Build({Def(P("A"), "*.*", "", -1), Def(P("A") + "/", "*.*", "", -1)});
  // B and C are not added again but rescanned in place, so b.txt appears once and the 4 files are
  // a.txt twice, b.txt and c.txt.
  EXPECT_EQ((Strings{"/A:0", "/A/B:2", "/A/B/C:2", "/A:0"}), Layout());
  EXPECT_EQ((Strings{"b.txt"}), Names(1));
  EXPECT_EQ(4, backup_.TotalFiles);
}

}  // namespace
}  // namespace salvor
