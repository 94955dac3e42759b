// The walk's rules: hidden directories (Hidden=1 or the described rule, with the report of what
// was not entered), SkipDirs, and the keys in the definition file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "definitions/Backunit.h"
#include "definitions/WalkReport.h"
#include "platform/IniFile.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using Strings = std::vector<std::string>;

// Each test gets its own temporary root and its own definition, so no build sees another test's
// tree.
class WalkRulesTest : public ::testing::Test {
 protected:
  std::string P(const std::string& relative) const { return root_ / relative; }
  void File(const std::string& relative) { test::WriteFile(P(relative), "x"); }
  // A home-like tree: hidden folders, caches, a private folder.
  void Home() {
    // The tree has hidden directories at the top (.config, .local with a subdirectory, .ssh,
    // .cache), a visible Trash, and a hidden .thumbnails nested under the visible work directory.
    File("H/notes.txt");
    File("H/.config/app.ini");
    File("H/.local/share/mail.db");
    File("H/.ssh/id_ed25519");
    File("H/.cache/big.bin");
    File("H/Trash/old.txt");
    File("H/work/.thumbnails/t.png");
    File("H/work/a.txt");
  }
  void Build(int32_t hidden, const std::string& skip) {
    // One definition rooted at H takes every file, with Recurse -1 so that every subdirectory is
    // walked. Clearing the definitions first lets one test build several times with different
    // rules.
    TSecDefinition d = test::Def(P("H"), "*.*", "", -1);
    d.Hidden = hidden;
    d.SkipDirs = skip;
    backup_.Definitions.Clear();
    backup_.Definitions.Add(d);
    backup_.Build();
  }
  // The section paths below the tree, in order.
  Strings Layout() const {
    Strings out;
    // The prefix of H is cut off, so H itself appears as "" and each subdirectory as "/name".
    for (const auto& s : backup_.Sections) out.push_back(s->Path.substr(P("H").size()));
    return out;
  }

  test::TTempDir root_;
  TMyBackup backup_;
  test::TMessageRecorder messages_;
};

// Each case builds the same tree with one pair of Hidden and SkipDirs values, and checks both the
// directories made into sections and the hidden ones reported as not entered.
TEST_F(WalkRulesTest, HiddenAndSkipDirsChooseTheDirectoriesEntered) {
  Home();
  const struct {
    int32_t hidden;
    std::string skip;
    Strings layout;
    Strings not_entered;
  } cases[] = {
      {0, "", {"", "/Trash", "/work"}, {"/.cache", "/.config", "/.local", "/.ssh", "/work/.thumbnails"}},
      {1, "", {"", "/.cache", "/.config", "/.local", "/.local/share", "/.ssh", "/Trash", "/work",
               "/work/.thumbnails"}, {}},
      {1, ".cache;Trash;.thumbnails", {"", "/.config", "/.local", "/.local/share", "/.ssh", "/work"},
       {}},
      {0, ".CACHE;tr*", {"", "/work"}, {"/.config", "/.local", "/.ssh", "/work/.thumbnails"}},
  };
  // At Hidden 0 every hidden directory met is reported, including the nested /work/.thumbnails.
  // /.local/share is neither entered nor reported, because its parent was never entered. SkipDirs
  // masks match names at any depth and ignore case: ".CACHE" skips .cache and "tr*" skips Trash. A
  // skipped hidden directory is not reported as not entered.
  for (const auto& c : cases) {
    Build(c.hidden, c.skip);
    EXPECT_EQ(c.layout, Layout()) << c.hidden << " " << c.skip;
    Strings not_entered;
    for (const std::string& path : backup_.HiddenNotEntered) {
      not_entered.push_back(path.substr(P("H").size()));
    }
    EXPECT_EQ(c.not_entered, not_entered) << c.hidden << " " << c.skip;
    // Masks without a separator give no build warning.
    EXPECT_TRUE(backup_.BuildWarnings.empty());
  }
}

// A mask holding "/" is dropped with one warning that names it, so work/.thumbnails is entered,
// while the valid ".cache" in the same list still skips .cache.
TEST_F(WalkRulesTest, SkipDirsMaskWithSeparatorIsIgnoredWithAWarning) {
  Home();
  Build(1, "work/.thumbnails;.cache");
  EXPECT_EQ((Strings{"", "/.config", "/.local", "/.local/share", "/.ssh", "/Trash", "/work",
                     "/work/.thumbnails"}),
            Layout());
  ASSERT_EQ(1u, backup_.BuildWarnings.size());
  EXPECT_NE(std::string::npos, backup_.BuildWarnings[0].find("work/.thumbnails"));
}

// Only the two directories given modes 0700 and 0710 are counted. With Hidden 0 the hidden .ssh is
// not entered, so only work counts.
TEST_F(WalkRulesTest, PrivateFoldersEnteredAreCounted) {
  Home();
  ::chmod(P("H/.ssh").c_str(), 0700);
  ::chmod(P("H/work").c_str(), 0710);
  Build(1, "");
  EXPECT_EQ(2, backup_.PrivateFolders);
  Build(0, "");
  EXPECT_EQ(1, backup_.PrivateFolders);
}

// One path takes the singular text. With kNamedHidden + 1 distinct names, the count still covers
// them all, the list ends in ", …", and the last name (a dot followed by kNamedHidden) is left
// out.
TEST(WalkReport, HiddenLineCountsAndNamesEachNameOnce) {
  EXPECT_EQ("", HiddenNotEnteredLine({}));
  EXPECT_EQ("1 pasta oculta não entrada: .ssh", HiddenNotEnteredLine({"/h/.ssh"}));
  EXPECT_EQ("3 pastas ocultas não entradas: .config, .local, .ssh",
            HiddenNotEnteredLine({"/h/.config", "/h/.local", "/h/.ssh"}));
  EXPECT_EQ("2 pastas ocultas não entradas: .git", HiddenNotEnteredLine({"/a/.git", "/b/.git"}));
  Strings many;
  for (size_t i = 0; i <= kNamedHidden; ++i) many.push_back("/h/." + std::to_string(i));
  const std::string line = HiddenNotEnteredLine(many);
  EXPECT_EQ(0u, line.find(std::to_string(kNamedHidden + 1) + " pastas ocultas"));
  EXPECT_NE(std::string::npos, line.find(", …"));
  EXPECT_EQ(std::string::npos, line.find("." + std::to_string(kNamedHidden)));
}

// Only "Hidden=1" reads as 1; "0", "yes" and "2" all read as 0, and once the key is present, Save
// writes it back as "Hidden=0". Without the key, Save writes no Hidden line. SkipDirs is read and
// written as given and is not written when empty.
TEST_F(WalkRulesTest, KeysReadAndSaved) {
  const struct {
    std::string lines;  // the section's walk keys as in the file
    int32_t hidden;
    std::string skip;
    Strings saved;      // the keys Save writes back
  } cases[] = {
      {"", 0, "", {}},
      {"Hidden=1\n", 1, "", {"Hidden=1"}},
      {"Hidden=0\n", 0, "", {"Hidden=0"}},
      {"Hidden=yes\n", 0, "", {"Hidden=0"}},
      {"Hidden=2\n", 0, "", {"Hidden=0"}},
      {"SkipDirs=.cache;Trash\n", 0, ".cache;Trash", {"SkipDirs=.cache;Trash"}},
  };
  for (const auto& c : cases) {
    const std::string file = P("d.ini");
    // A minimal definition file with one section, to which each case appends its walk keys.
    test::WriteFile(file, "[Info]\nSections=1\n[Section1]\nPath=/x\nInclude=*.*\n" + c.lines);
    TMyBackup loaded;
    loaded.Load(file);
    TSecDefinition d;
    loaded.Definitions.Get(0, d);
    EXPECT_EQ(c.hidden, d.Hidden) << c.lines;
    EXPECT_EQ(c.skip, d.SkipDirs) << c.lines;
    loaded.Save(file);
    const std::string bytes = TIniFile(file).Bytes();
    // For each key, either every expected line for it appears in the saved bytes, or the key
    // appears nowhere.
    for (const std::string& key : {std::string("Hidden="), std::string("SkipDirs=")}) {
      bool expected = false;
      for (const std::string& line : c.saved) {
        if (line.rfind(key, 0) == 0) {
          expected = true;
          EXPECT_NE(std::string::npos, bytes.find(line)) << c.lines << bytes;
        }
      }
      if (!expected) {
        EXPECT_EQ(std::string::npos, bytes.find(key)) << c.lines << bytes;
      }
    }
  }
}

}  // namespace
}  // namespace salvor
