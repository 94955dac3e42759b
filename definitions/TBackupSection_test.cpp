// A built section: path, masks, file entries and their sorting.
#include "definitions/TBackupSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace salvor {
namespace {

class TBackupSectionTest : public ::testing::Test {
 protected:
  // Clears the owner's mark first, so each test sees only the marks made by its own calls on the
  // new section.
  TBackupSection& Fresh() {
    backup_.Modified = false;
    TBackupSection& s = *backup_.Section(backup_.NewSection());
    return s;
  }
  // Reads the names back through GetFile, so they come from unpacking the packed entries.
  std::vector<std::string> Names(const TBackupSection& s) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < s.FileCount; ++i) names.push_back(s.GetFile(i).Name);
    return names;
  }
  TMyBackup backup_;
};

TEST_F(TBackupSectionTest, SetPathRemovesOneTrailingSeparator) {
  // "/a//" loses only its last separator, and "/" becomes the empty path.
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{"/dados/", "/dados"}, {"/dados", "/dados"}, {"/", ""}, {"/a//", "/a/"}, {"", ""}};
  for (const auto& c : cases) {
    TBackupSection s(nullptr);
    s.SetPath(c.given);
    EXPECT_EQ(c.stored, s.Path) << c.given;
  }
}

TEST_F(TBackupSectionTest, SetPathMarksSectionAndOwnerOnlyOnChange) {
  TBackupSection& s = Fresh();
  // The new section's path is already empty, so setting "" changes nothing and marks nothing.
  s.SetPath("");
  EXPECT_FALSE(s.Modified);
  EXPECT_FALSE(backup_.Modified);
  s.SetPath("/x/");
  EXPECT_TRUE(s.Modified);
  EXPECT_TRUE(backup_.Modified);
  s.Modified = false;
  backup_.Modified = false;
  // After "/x/" lost its separator, "/x" equals the stored path, so nothing is marked.
  s.SetPath("/x");
  EXPECT_FALSE(s.Modified);
  EXPECT_FALSE(backup_.Modified);
}

TEST_F(TBackupSectionTest, MaskTextsSplitAndJoin) {
  // Leading and inner empty masks are kept and a trailing ";" adds none. So ";a;;b;" joins back as
  // ";a;;b" and ";" joins back as "".
  const struct {
    const char* text;
    std::vector<std::string> masks;
    const char* joined;
  } cases[] = {
      {"*.doc;*.xls", {"*.doc", "*.xls"}, "*.doc;*.xls"},
      {";a;;b;", {"", "a", "", "b"}, ";a;;b"},
      {"", {}, ""},
      {"*.*", {"*.*"}, "*.*"},
      {";", {""}, ""},
  };
  for (const auto& c : cases) {
    TBackupSection s(nullptr);
    s.SetIncludeText(c.text);
    s.SetExcludeText(c.text);
    EXPECT_EQ(c.masks, s.Include) << c.text;
    EXPECT_EQ(c.masks, s.Exclude) << c.text;
    EXPECT_EQ(c.joined, s.IncludeText()) << c.text;
    EXPECT_EQ(c.joined, s.ExcludeText()) << c.text;
  }
}

TEST_F(TBackupSectionTest, MaskSettersAlwaysMarkModified) {
  TBackupSection& s = Fresh();
  // Unlike SetPath, the mask setters mark even when the text gives no masks and nothing changed.
  s.SetIncludeText("");
  EXPECT_TRUE(s.Modified);
  EXPECT_TRUE(backup_.Modified);
  s.Modified = false;
  backup_.Modified = false;
  s.SetExcludeText("");
  EXPECT_TRUE(backup_.Modified);
}

TEST_F(TBackupSectionTest, AddFileCountsAndFillsTheEntry) {
  TBackupSection& s = Fresh();
  // The positions and the stored size start at 0, and the time is stored as given. Adding a file
  // does not mark the owner.
  s.AddFile("Relat\xf3rio.doc", 1000, 0x2c210000, 32, 1);
  EXPECT_EQ(1, s.FileCount);
  EXPECT_EQ(1000, s.TotalSize());
  const TFileItem item = s.GetFile(0);
  EXPECT_EQ(1, item.Compressed);
  EXPECT_EQ(0, item.Volume);
  EXPECT_EQ(0, item.InfoPos);
  EXPECT_EQ(0, item.DataPos);
  EXPECT_EQ(0, item.StoredSize);
  EXPECT_EQ(1000, item.Size);
  EXPECT_EQ(0x2c210000, item.Time);
  EXPECT_EQ(32, item.Attr);
  EXPECT_EQ("Relat\xf3rio.doc", item.Name);
  EXPECT_FALSE(backup_.Modified);
}

TEST_F(TBackupSectionTest, NegativeSizeIsSignExtendedIntoTheTotal) {
  TBackupSection& s = Fresh();
  // A negative size is added as it is: -1 + 10 = 9.
  s.AddFile("a", -1, 0, 0, 1);
  s.AddFile("b", 10, 0, 0, 1);
  EXPECT_EQ(9, s.TotalSize());
}

TEST_F(TBackupSectionTest, ReplacingAnEntryLeavesTheCounters) {
  TBackupSection& s = Fresh();
  s.AddFile("a", 1000, 0, 0, 1);
  TFileItem item = s.GetFile(0);
  item.Size = 5;
  item.StoredSize = 77;
  item.Volume = 2;
  // PutFile on an existing index only rewrites the entry: the total stays 1000 although the size
  // is now 5.
  s.PutFile(0, item);
  EXPECT_EQ(1, s.FileCount);
  EXPECT_EQ(1000, s.TotalSize());
  EXPECT_EQ(77, s.GetFile(0).StoredSize);
  EXPECT_EQ(2, s.GetFile(0).Volume);
}

TEST_F(TBackupSectionTest, IndexOutsideTheEntriesIsAListError) {
  TBackupSection& s = Fresh();
  s.AddFile("a", 1, 0, 0, 1);
  // Index 1 is one past the only entry. PutFile rejects -2 because only -1 means append.
  EXPECT_THROW(s.GetFile(1), TListError);
  EXPECT_THROW(s.GetFile(-1), TListError);
  EXPECT_THROW(s.PutFile(1, TFileItem{}), TListError);
  EXPECT_THROW(s.PutFile(-2, TFileItem{}), TListError);
  try {
    s.GetFile(3);
    FAIL();
  } catch (const TListError& e) {
    // The message carries the rejected index.
    EXPECT_STREQ("List index out of bounds (3)", e.what());
  }
}

TEST_F(TBackupSectionTest, ResetFilesEmptiesEverything) {
  TBackupSection& s = Fresh();
  s.AddFile("a", 1, 0, 0, 1);
  // The section has no directory mode, so the totals are dropped along with the files.
  s.ResetFiles();
  EXPECT_EQ(0, s.FileCount);
  EXPECT_EQ(0, s.TotalSize());
  EXPECT_TRUE(s.Files.empty());
}

TEST_F(TBackupSectionTest, SortFilesIgnoresCase) {
  TBackupSection& s = Fresh();
  for (const char* n : {"b.txt", "A.txt", "c.txt"}) s.AddFile(n, 1, 0, 0, 1);
  s.SortFiles();
  EXPECT_EQ((std::vector<std::string>{"A.txt", "b.txt", "c.txt"}), Names(s));
  EXPECT_FALSE(backup_.Modified);
}

// Each entry's Time and Attr are 3 and 7 times its Size. After sorting, these ties show that whole
// packed entries moved, not just the names.
TEST_F(TBackupSectionTest, SortFilesMovesWholeEntries) {
  TBackupSection& s = Fresh();
  std::mt19937 random(7);
  for (int i = 0; i < 500; ++i) {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 6);
    // 500 names of 1 to 6 characters drawn from an 11-character alphabet with mixed case, so equal
    // names and names that differ only in case are frequent.
    for (int k = 0; k < length; ++k) name += "aAbBcC\xe9\xc9z_"[random() % 11];
    s.AddFile(name, i, i * 3, i * 7, 1);
  }
  std::vector<std::pair<std::string, int32_t>> before;
  for (int32_t i = 0; i < s.FileCount; ++i)
    before.emplace_back(s.GetFile(i).Name, s.GetFile(i).Size);
  s.SortFiles();
  std::vector<std::pair<std::string, int32_t>> after;
  for (int32_t i = 0; i < s.FileCount; ++i) {
    const TFileItem item = s.GetFile(i);
    EXPECT_EQ(item.Size * 3, item.Time);
    EXPECT_EQ(item.Size * 7, item.Attr);
    after.emplace_back(item.Name, item.Size);
    if (i > 0) {
      EXPECT_LE(CompareTextNoCase(after[i - 1].first, item.Name), 0) << i;
    }
  }
  // Comparing the sorted (name, size) pairs before and after shows no entry was lost or
  // duplicated.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
}

// Equal, ascending, descending and two-valued lists of 100,000 names push a simple quicksort
// toward deep recursion. This test checks that the sort still ends and orders them.
TEST_F(TBackupSectionTest, SortFilesEndsOnLargeAwkwardInputs) {
  const struct {
    const char* what;
    std::function<std::string(int)> name;
  } cases[] = {
      {"equal", [](int) { return std::string("same"); }},
      {"ascending", [](int i) { return std::to_string(1000000 + i); }},
      {"descending", [](int i) { return std::to_string(2000000 - i); }},
      {"two values", [](int i) { return std::string(i % 2 ? "b" : "A"); }},
  };
  for (const auto& c : cases) {
    TBackupSection s(nullptr);
    for (int i = 0; i < 100000; ++i) s.AddFile(c.name(i), 1, 0, 0, 1);
    s.SortFiles();
    // Only every 997th adjacent pair is checked, to keep the run short.
    for (int32_t i = 1; i < s.FileCount; i += 997) {
      EXPECT_LE(CompareTextNoCase(s.GetFile(i - 1).Name, s.GetFile(i).Name), 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace salvor
