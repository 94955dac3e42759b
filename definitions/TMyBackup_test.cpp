// The definition object: defaults, setters and the Modified mark, the section list.
#include "definitions/TMyBackup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/FileSystem.h"
#include "platform/Locale.h"

namespace salvor {
namespace {

// Date is checked against Now() read just before and just after construction, so the constructor
// must stamp the current time; every other field must hold a fixed default, and both lists must
// start empty.
TEST(TMyBackupTest, NewDefinitionHasTheDefaults) {
  const double before = Now();
  TMyBackup b;
  const double after = Now();
  EXPECT_EQ("", b.FileName);
  EXPECT_EQ("Novo backup", b.Title);
  EXPECT_EQ("No author", b.Author);
  EXPECT_EQ("", b.Notes);
  EXPECT_EQ("BACKUP", b.Label);
  EXPECT_EQ(DefaultDestination(), b.Destination);
  // The default destination is also compared with a literal path, so DefaultDestination() and the
  // constructor must both give that path.
  EXPECT_EQ("/var/tmp", b.Destination);
  EXPECT_EQ(6, b.Options);
  EXPECT_EQ(1440, b.VolSizes);
  EXPECT_GE(b.Date, before);
  EXPECT_LE(b.Date, after);
  EXPECT_FALSE(b.Modified);
  EXPECT_EQ(0, b.SectionCount());
  EXPECT_EQ(0, b.Definitions.Count());
  EXPECT_EQ(0, b.TotalFiles);
  EXPECT_EQ(0, b.TotalSize);
  EXPECT_EQ(0, b.LastDate);
}

// Clear must return the descriptive fields, Options and both lists to their defaults. FileName,
// TotalFiles, TotalSize and LastDate must come through unchanged, and Modified must end false.
TEST(TMyBackupTest, ClearKeepsFileNameTotalsAndLastDate) {
  TMyBackup b;
  b.FileName = "/x/def.zdf";
  b.TotalFiles = 3;
  b.TotalSize = 99;
  b.LastDate = 40000.5;
  b.Title = "T";
  b.Options = 1;
  // Both the stored definitions and the built sections are filled first, so the test proves that
  // Clear empties each of them.
  b.Definitions.Add(TSecDefinition{});
  b.AddSection("/a", "*.*", "", 0);
  b.Clear();
  EXPECT_EQ("/x/def.zdf", b.FileName);
  EXPECT_EQ(3, b.TotalFiles);
  EXPECT_EQ(99, b.TotalSize);
  EXPECT_EQ(40000.5, b.LastDate);
  EXPECT_EQ("Novo backup", b.Title);
  EXPECT_EQ(6, b.Options);
  EXPECT_EQ(0, b.SectionCount());
  EXPECT_EQ(0, b.Definitions.Count());
  EXPECT_FALSE(b.Modified);
}

// Each setter must leave Modified false when given the value already held, and set it for any
// other value. The other values are the smallest differences: a change of case, a single space,
// one second later.
TEST(TMyBackupTest, SettersMarkModifiedOnlyOnChange) {
  const struct {
    const char* what;
    std::function<void(TMyBackup&)> same;
    std::function<void(TMyBackup&)> other;
  } cases[] = {
      {"Title", [](TMyBackup& b) { b.SetTitle("Novo backup"); },
       [](TMyBackup& b) { b.SetTitle("novo backup"); }},
      {"Author", [](TMyBackup& b) { b.SetAuthor("No author"); },
       [](TMyBackup& b) { b.SetAuthor("Eu"); }},
      {"Notes", [](TMyBackup& b) { b.SetNotes(""); }, [](TMyBackup& b) { b.SetNotes(" "); }},
      {"Label", [](TMyBackup& b) { b.SetLabel("BACKUP"); },
       [](TMyBackup& b) { b.SetLabel("BACKUP2"); }},
      {"Destination", [](TMyBackup& b) { b.SetDestination(b.Destination); },
       [](TMyBackup& b) { b.SetDestination("/srv"); }},
      {"Date", [](TMyBackup& b) { b.SetDate(b.Date); },
       [](TMyBackup& b) { b.SetDate(b.Date + 1.0 / 86400); }},
      {"Options", [](TMyBackup& b) { b.SetOptions(6); }, [](TMyBackup& b) { b.SetOptions(18); }},
      {"VolSizes", [](TMyBackup& b) { b.SetVolSizes(1440); },
       [](TMyBackup& b) { b.SetVolSizes(720); }},
  };
  // A fresh definition for each case keeps one setter's Modified mark from hiding the next case's
  // result.
  for (const auto& c : cases) {
    TMyBackup b;
    c.same(b);
    EXPECT_FALSE(b.Modified) << c.what;
    // For Date, 1.0 / 86400 is one second, since Date counts days; even that small a change must
    // mark the definition modified.
    c.other(b);
    EXPECT_TRUE(b.Modified) << c.what;
  }
}

// Section must give nullptr for any index outside 0 to SectionCount() - 1: before any section
// exists, at -1, and at the count itself.
TEST(TMyBackupTest, SectionOutsideTheListIsNone) {
  TMyBackup b;
  EXPECT_EQ(nullptr, b.Section(0));
  b.NewSection();
  EXPECT_NE(nullptr, b.Section(0));
  EXPECT_EQ(nullptr, b.Section(-1));
  EXPECT_EQ(nullptr, b.Section(b.SectionCount()));
}

// NewSection returns the new index and leaves Modified alone, while AddSection also marks the
// definition. The fresh section is owned by b and starts with Kind 0, ParentIndex 0 and no
// Modified mark.
TEST(TMyBackupTest, NewSectionLeavesModifiedAddSectionSetsIt) {
  TMyBackup b;
  EXPECT_EQ(0, b.NewSection());
  EXPECT_FALSE(b.Modified);
  const TBackupSection& fresh = *b.Section(0);
  EXPECT_EQ(&b, fresh.Owner);
  EXPECT_EQ(0, fresh.Kind);
  EXPECT_EQ(0, fresh.ParentIndex);
  EXPECT_FALSE(fresh.Modified);

  // AddSection drops the trailing "/" of "/dados/" and splits the include masks at ";" into two,
  // while the exclude text is kept as given.
  EXPECT_EQ(1, b.AddSection("/dados/", "*.doc;*.xls", "~*.*", 2));
  EXPECT_TRUE(b.Modified);
  const TBackupSection& added = *b.Section(1);
  EXPECT_EQ("/dados", added.Path);
  EXPECT_EQ(2u, added.Include.size());
  EXPECT_EQ("~*.*", added.ExcludeText());
  EXPECT_EQ(2, added.Kind);
}

// FindSection matches the stored path exactly and case-sensitively, and gives the first match.
// "/A/" is stored as "/A", so "/A" finds index 0, but the argument itself is not trimmed, so "/A/"
// finds nothing.
TEST(TMyBackupTest, FindSectionComparesExactly) {
  TMyBackup b;
  b.AddSection("/A", "", "", 0);
  b.AddSection("/a", "", "", 0);
  b.AddSection("/A/", "", "", 2);  // stored as /A again
  EXPECT_EQ(0, b.FindSection("/A"));
  EXPECT_EQ(1, b.FindSection("/a"));
  EXPECT_EQ(-1, b.FindSection("/A/"));
  EXPECT_EQ(-1, b.FindSection("/B"));
}

// Get copies only for an index inside the list; both -1 and Count() must leave the output as it
// was.
TEST(TSecDefinitionListTest, GetOutsideTheListLeavesTheOutputAlone) {
  TSecDefinitionList list;
  TSecDefinition d;
  d.Path = "/p";
  list.Add(d);
  TSecDefinition out;
  out.Path = "untouched";
  list.Get(1, out);
  EXPECT_EQ("untouched", out.Path);
  list.Get(-1, out);
  EXPECT_EQ("untouched", out.Path);
  list.Get(0, out);
  EXPECT_EQ("/p", out.Path);
  // The list holds its own copy.
  d.Path = "/changed";
  list.Get(0, out);
  EXPECT_EQ("/p", out.Path);
}

// ParentIndex gives N-1 for "*N*..." without looking anything up in the list, and -1 for a plain
// or empty path; "*12*" gives 11 even on an empty list.
TEST(TSecDefinitionListTest, ParentIndexReadsTheReferenceNumber) {
  TSecDefinitionList list;
  EXPECT_EQ(-1, list.ParentIndex("/dados"));
  EXPECT_EQ(-1, list.ParentIndex(""));
  EXPECT_EQ(0, list.ParentIndex("*1*Modelos"));
  EXPECT_EQ(11, list.ParentIndex("*12*"));  // the definition need not exist
}

}  // namespace
}  // namespace salvor
