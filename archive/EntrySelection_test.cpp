// Restoring a selection: masks and ticks choose entries, and a run writes exactly those.
#include "archive/EntrySelection.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

TEST(EntrySelection, MasksChooseByNameOrByPath) {
  struct TCase {
    const char* mask;
    const char* section;  // the section's path
    const char* relative_dir;
    const char* name;
    bool chosen;
  };
  // Cases pair each mask form with the path parts it is compared against: name, path below the
  // section tree, or whole path.
  const TCase cases[] = {
      {"*.TXT", "/d", "", "a.txt", true},  // names: case does not count
      {"*.txt", "/d/sub", "sub", "a.txt", true},  // a name mask ignores the directory
      {"a?.doc", "/d", "", "ab.doc", true},
      {"a?.doc", "/d", "", "a.doc", false},
      {"sub/*", "/d/sub", "sub", "b", true},  // a path below the section tree
      {"sub/*", "/d/sub/deep", "sub/deep", "c", true},  // "*" crosses "/"
      {"sub/*", "/d", "", "b", false},
      {"sub/", "/d/sub/deep", "sub/deep", "c", true},  // everything below sub
      {"./sub/b", "/d/sub", "sub", "b", true},
      {"SUB/B", "/d/sub", "sub", "b", true},
      {"/d/sub/*", "/d/sub", "sub", "b", true},  // a whole path
      {"/d/*", "/outra", "", "a.txt", false},
      {"/C/W/x.doc", "C:\\W", "", "x.doc", false},  // a drive stays "C:"
      {"/C:/W/x.doc", "C:\\W", "", "x.doc", true},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MaskChoosesFile(c.mask, c.section, c.relative_dir, c.name), c.chosen)
        << c.mask << " " << c.section << " " << c.name;
  }
}

TEST(EntrySelection, PickedInSectionCountsTheChosenEntriesOfOneSection) {
  TMyBackup catalogue;
  // Section 2 gets no files, and the fourth index checked below lies beyond the catalogue.
  for (const char* path : {"/d", "/d/sub", "/e"}) catalogue.AddSection(path, "*.*", "", 0);
  auto add = [&](int32_t s, const char* name) { catalogue.Section(s)->AddFile(name, 1, 0, 32, 1); };
  add(0, "a");
  add(0, "b");
  add(0, "c");
  add(1, "d");
  const struct {
    const char* what;
    TEntryPicks picks;
    std::vector<int64_t> counts;  // sections 0, 1, 2 and one beyond
  } cases[] = {
      {"no picks choose all", {}, {3, 1, 0, 0}},
      {"some", {{true, false, true}, {false}, {}}, {2, 0, 0, 0}},
      {"picks shorter than the section", {{true}, {true}}, {1, 1, 0, 0}},
  };
  // Each case checks sections 0 to 3; index 3 is past the end and must give 0, and the total must
  // equal the sum of the first three.
  for (const auto& c : cases) {
    std::vector<int64_t> counts;
    for (int32_t s = 0; s < 4; ++s) counts.push_back(PickedInSection(catalogue, c.picks, s));
    EXPECT_EQ(counts, c.counts) << c.what;
    EXPECT_EQ(PickedCount(catalogue, c.picks), c.counts[0] + c.counts[1] + c.counts[2]) << c.what;
  }
}

// "/d/sub/deep" takes "sub/deep" from "/d"; "C:\W\X" is below "C:\W" and gives "X"; "/outra" and
// "C:\W" have no earlier container, so they get "".
TEST(EntrySelection, RelativePathsFollowTheFirstSectionThatHoldsThem) {
  TMyBackup c;
  for (const char* path : {"/d", "/d/sub", "/d/sub/deep", "/outra", "C:\\W", "C:\\W\\X"})
    c.Section(c.NewSection())->SetPath(path);
  EXPECT_EQ(RelativeSectionPaths(c),
            (std::vector<std::string>{"", "sub", "sub/deep", "", "", "X"}));
}

class SelectionRestoreTest : public RestoreFixture {
 protected:
  // Four sections whose paths nest docs, docs/sub and docs/sub/deep, so relative masks reach
  // through them, plus an unrelated outra.
  TTestArchive Docs() {
    TTestArchive a;
    a.sections = {{At("docs"), {{"a.txt", "alfa"}, {"b.doc", "beta"}, {"c.txt", "gama"}}},
                  {At("docs/sub"), {{"a.txt", "sub alfa"}, {"d.xls", "delta"}}},
                  {At("docs/sub/deep"), {{"e.txt", "eta"}}},
                  {At("outra"), {{"f.txt", "fi"}}}};
    return a;
  }
};

TEST_F(SelectionRestoreTest, WritesExactlyTheChosenFiles) {
  struct TCase {
    std::vector<std::string> include, exclude;
    std::vector<std::string> written;
  };
  const TCase cases[] = {
      {{"b.doc"}, {}, {"docs/b.doc"}},
      {{"sub/*"}, {}, {"docs/sub/a.txt", "docs/sub/d.xls", "docs/sub/deep/e.txt"}},
      {{"sub/a.txt"}, {}, {"docs/sub/a.txt"}},
      {{"*.txt"}, {"sub/*"}, {"docs/a.txt", "docs/c.txt", "outra/f.txt"}},
      {{}, {"*.txt"}, {"docs/b.doc", "docs/sub/d.xls"}},
  };
  // Every case reopens the archive and removes what it restored, so the next case starts from an
  // empty destination.
  for (const TCase& c : cases) {
    ASSERT_TRUE(Open(Docs()));
    engine_.SetSelection(PickByMasks(engine_.Catalogue(), c.include, c.exclude));
    engine_.Execute();
    EXPECT_EQ(view_.FinalStage(), "Terminado");
    EXPECT_EQ(engine_.FailedCount(), 0);
    std::vector<std::string> written;
    for (const char* dir : {"docs", "outra"}) {
      // A directory is absent when nothing was restored into it, as outra is in cases that do not
      // choose f.txt.
      if (!Exists(At(dir))) continue;
      for (const auto& f : FilesBelow(At(dir))) written.push_back(dir + ("/" + f));
    }
    EXPECT_EQ(written, c.written);
    EXPECT_TRUE(TempLeftovers().empty());
    std::filesystem::remove_all(At("docs"));
    std::filesystem::remove_all(At("outra"));
  }
  // The contents are the chosen entries' own.
  ASSERT_TRUE(Open(Docs()));
  // "a.txt" has no "/", so it chooses both files of that name, and each must get its own contents.
  engine_.SetSelection(PickByMasks(engine_.Catalogue(), {"a.txt"}, {}));
  engine_.Execute();
  EXPECT_EQ(ReadFile(At("docs/a.txt")), "alfa");
  EXPECT_EQ(ReadFile(At("docs/sub/a.txt")), "sub alfa");
}

TEST_F(SelectionRestoreTest, TicksChooseEntriesAndANewArchiveChoosesAllAgain) {
  ASSERT_TRUE(Open(Docs()));
  TEntryPicks picks = PickAll(engine_.Catalogue(), false);
  // Indices follow Docs(): section 1 is docs/sub, whose file 1 is d.xls; section 3 is outra.
  picks[1][1] = true;  // sub/d.xls
  picks[3][0] = true;  // outra/f.txt
  EXPECT_EQ(PickedCount(engine_.Catalogue(), picks), 2);
  engine_.SetSelection(picks);
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  EXPECT_EQ(FilesBelow(At("docs")), (std::vector<std::string>{"sub/d.xls"}));
  EXPECT_EQ(ReadFile(At("outra/f.txt")), "fi");
  EXPECT_EQ(view_.files, (std::vector<std::string>{"d.xls", "f.txt"}));
  // Only the directories of chosen files are created, so docs/sub/deep does not appear.
  EXPECT_FALSE(Exists(At("docs/sub/deep")));  // no directory made for what is not restored
  EXPECT_EQ(view_.last_total, 100);

  // The run told its rate and ended with its summary: two files, their bytes, the archive.
  const std::regex rate("\\d+\\.\\d MB/s, faltam \\d+ s");
  EXPECT_TRUE(std::any_of(view_.rates.begin(), view_.rates.end(),
                          [&](const std::string& t) { return std::regex_match(t, rate); }));
  EXPECT_EQ(view_.rates.back(), "");  // cleared at the end
  ASSERT_EQ(view_.summaries.size(), 1u);
  // The single summary gives the count of two files, the bytes read and written, a time under ten
  // seconds and the archive's path.
  EXPECT_TRUE(std::regex_match(view_.summaries[0],
                               std::regex("2 ficheiros, 0.0 MB lidos, 0.0 MB escritos, "
                                          "0:0\\d, .*/B\\.ZPV")))
      << view_.summaries[0];

  // Opening again starts with an empty selection, which chooses all six docs files (3 + 2 + 1).
  ASSERT_TRUE(Open(Docs()));
  EXPECT_TRUE(engine_.Selection().empty());
  engine_.Execute();
  EXPECT_EQ(FilesBelow(At("docs")).size(), 6u);
}

}  // namespace
}  // namespace salvor::test
