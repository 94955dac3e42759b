// Whose a set is, which files it has and when it completed, as runs of the engine leave them: from
// the set's manifest, never from label bytes, file names or file times; and sets written before
// manifests, which still list, restore, verify and prune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "archive/SetManifest.h"
#include "backup/TBackupEngine.h"
#include "history/ArchiveVersions.h"
#include "history/DefinitionHistory.h"
#include "history/HistoryNames.h"
#include "history/Prune.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/RestoredTree.h"

namespace salvor {
namespace {

using test::TRecordingView;

int64_t At(int y, int m, int d, int h = 10, int min = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = min;
  return static_cast<int64_t>(timegm(&tm));
}

// TZ set for the test's life, and put back (with tzset) after it.
class TZoneForTest {
 public:
  explicit TZoneForTest(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TZoneForTest() {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

class SetOwnershipTest : public test::TBackupTest {
 protected:
  // One run of the definition file at the simulated time `when`, src/a.txt holding text; the
  // exception text or "".
  std::string RunAt(int64_t when, const std::string& text, TRecordingView& view,
                    const TCalendar& calendar = UtcCalendar()) {
    test::WriteFile(Src("a.txt"), text);
    test::WriteDefinition(DefinitionFile(), recipe_);
    TBackupEngine engine(view);
    engine.SetHistoryClock([when] { return when; }, calendar);
    return RunDefinitionFile(engine);
  }
  std::string RunAt(int64_t when, const std::string& text,
                    const TCalendar& calendar = UtcCalendar()) {
    TRecordingView view;
    return RunAt(when, text, view, calendar);
  }
  // Runs another definition file as it is; the exception text or "".
  static std::string RunFile(const std::string& file) {
    TRecordingView view;
    TBackupEngine engine(view);
    if (!engine.Open(file)) return "not opened";
    try {
      engine.Run();
    } catch (const std::exception& e) {
      return e.what();
    }
    if (!view.errors.empty()) return view.errors.back();
    return engine.Completed() ? "" : "not completed";
  }
  std::string ContentOf(const std::string& first_volume) {
    const test::TParsedArchive archive = test::ParseArchive(test::ReadFile(first_volume));
    if (archive.entries.size() != 1) return "<" + std::to_string(archive.entries.size()) + ">";
    return test::Expand(archive.entries[0].bytes);
  }
  // The content of each set listed, newest first.
  std::vector<std::string> Contents(const TCalendar& calendar = UtcCalendar()) {
    std::vector<std::string> contents;
    for (const TArchiveVersion& v : ListVersions(Out(), "COPIA", calendar)) {
      contents.push_back(v.whole ? ContentOf(v.first_volume) : "<not whole>");
    }
    return contents;
  }
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& name : test::ListDir(Out())) files[name] = test::ReadFile(Out(name));
    return files;
  }
  // Deletes every manifest in out/: the sets as the code before manifests wrote them.
  void ForgetManifests() {
    for (const auto& name : test::ListDir(Out())) {
      if (ExtensionOf(name) == "ZPM") {
        ASSERT_TRUE(DeleteFile(Out(name))) << name;
      }
    }
  }
  static int Count(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }

  test::TDefinitionRecipe recipe_ = [this] {
    test::TDefinitionRecipe r = Recipe();
    r.keep.last = 1;
    return r;
  }();
};

TEST_F(SetOwnershipTest, TheManifestNamesTheRunsDefinitionTimeAndFiles) {
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  const std::string id = TIniFile(DefinitionFile()).ReadString("Info", "Id", "");
  EXPECT_TRUE(IsRandomId(id)) << id;
  const TManifestRead read = ReadSetManifest(Out("COPIA.ZPV"));
  ASSERT_EQ(TManifestState::Good, read.state) << read.problem;
  EXPECT_EQ(id, read.manifest.definition_id);
  EXPECT_EQ(At(2026, 3, 1), read.manifest.completed);
  EXPECT_EQ("COPIA", read.manifest.label);
  EXPECT_EQ((std::vector<std::string>{"ZPV", "ZPC", "ZPM"}), read.manifest.extensions);
  // The definition keeps its Id; each set has an id of its own, kept with it under its dated
  // name (the manifest names files by extension only).
  recipe_.keep.last = 2;
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "two"));
  EXPECT_EQ(id, TIniFile(DefinitionFile()).ReadString("Info", "Id", ""));
  const TManifestRead kept = ReadSetManifest(Out("COPIA-20260301-100000.ZPV"));
  ASSERT_EQ(TManifestState::Good, kept.state) << kept.problem;
  EXPECT_EQ(read.manifest.set_id, kept.manifest.set_id);
  EXPECT_NE(read.manifest.set_id, ReadSetManifest(Out("COPIA.ZPV")).manifest.set_id);
  // Without history the definition file gets no Id, and its set's manifest names none.
  recipe_.keep = {};
  recipe_.label = "SEMHIST";
  const std::string other = (root_ / "other.zdf");
  test::WriteDefinition(other, recipe_);
  ASSERT_EQ("", RunFile(other));
  EXPECT_EQ("", TIniFile(other).ReadString("Info", "Id", ""));
  EXPECT_EQ("", ReadSetManifest(Out("SEMHIST.ZPV")).manifest.definition_id);
  EXPECT_EQ(TManifestState::Good, ReadSetManifest(Out("SEMHIST.ZPV")).state);
}

TEST_F(SetOwnershipTest, ADefinitionWhoseLabelIsADatedNameOfAnothersKeepsItsSets) {
  // B's label is a dated name of A's, and both begin with the same 8 label bytes ("DOCUMENT").
  test::TDefinitionRecipe b = Recipe();
  b.label = "DOCUMENTOS-20200101-120000";
  const std::string b_file = root_ / "b.zdf";
  test::WriteDefinition(b_file, b);
  recipe_.label = "DOCUMENTOS";
  for (const bool manifest : {true, false}) {
    SCOPED_TRACE(manifest ? "B written with a manifest" : "B written before manifests");
    std::filesystem::remove_all(Out());
    test::WriteFile(Src("a.txt"), "B's only copy");
    ASSERT_EQ("", RunFile(b_file));
    if (!manifest) ForgetManifests();
    const std::string b_archive = test::ReadFile(Out(b.label + ".ZPV"));
    const std::string b_check = test::ReadFile(Out(b.label + ".ZPC"));
    for (int day = 1; day <= 3; ++day) {
      ASSERT_EQ("", RunAt(At(2026, 3, day), "A " + std::to_string(day)));
    }
    ASSERT_TRUE(test::Exists(Out(b.label + ".ZPV")));
    EXPECT_EQ(b_archive, test::ReadFile(Out(b.label + ".ZPV")));
    EXPECT_EQ(b_check, test::ReadFile(Out(b.label + ".ZPC")));
    EXPECT_EQ("A 3", ContentOf(Out("DOCUMENTOS.ZPV")));
    // A prunes its own sets all the same: only its newest stays.
    EXPECT_FALSE(test::Exists(Out("DOCUMENTOS-20260302-100000.ZPV")));
    for (const TArchiveVersion& v : ListVersions(Out(), "DOCUMENTOS", UtcCalendar())) {
      EXPECT_FALSE(v.whole && v.base == Out(b.label)) << "B's set taken for A's";
    }
  }
}

TEST_F(SetOwnershipTest, AUsersFilesOfTheLabelsNameAreNeverTakenForTheSet) {
  test::WriteFile(Out("COPIA.TXT"), "the user's notes");
  test::WriteFile(Out("COPIA.ZDF"), "[Info]\nLabel=COPIA\n");
  const std::map<std::string, std::string> users{{"COPIA.TXT", "the user's notes"},
                                                 {"COPIA.ZDF", "[Info]\nLabel=COPIA\n"}};
  for (int day = 1; day <= 5; ++day) {
    ASSERT_EQ("", RunAt(At(2026, 3, day), "run " + std::to_string(day)));
    for (const auto& [name, bytes] : users) {
      ASSERT_TRUE(test::Exists(Out(name))) << name << " after run " << day;
      EXPECT_EQ(bytes, test::ReadFile(Out(name))) << name << " after run " << day;
    }
    for (const auto& name : test::ListDir(Out())) {
      const bool users_kind = ExtensionOf(name) == "TXT" || ExtensionOf(name) == "ZDF";
      EXPECT_TRUE(!users_kind || users.count(name) > 0) << name << " after run " << day;
    }
  }
  EXPECT_EQ((std::vector<std::string>{"run 5"}), Contents());
}

TEST_F(SetOwnershipTest, AClockSetBackNeverDeletesASetNewerThanOneItKeeps) {
  recipe_.keep.last = 2;
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "2026 a"));
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "2026 b"));
  // The clock goes back to 2020: each of these runs says so and deletes nothing.
  for (int day = 1; day <= 3; ++day) {
    TRecordingView view;
    ASSERT_EQ("", RunAt(At(2020, 1, day), "2020 " + std::to_string(day), view));
    EXPECT_EQ(1, Count(view.warnings, "relógio"))
        << day << ": " << testing::PrintToString(view.warnings);
    EXPECT_EQ("2020 " + std::to_string(day), ContentOf(Out("COPIA.ZPV")));
  }
  // Nothing that a run made was deleted, and the list goes by the recorded times.
  EXPECT_EQ((std::vector<std::string>{"2026 b", "2026 a", "2020 3", "2020 2", "2020 1"}),
            Contents());
  TMyBackup definition;
  const TPrunePlan plan = PlanOfDefinition(DefinitionFile(), definition, UtcCalendar());
  EXPECT_TRUE(plan.doomed.empty());
  EXPECT_EQ(1, Count(plan.warnings, "relógio"));
  // Once the clock has passed the kept sets, the rule applies again to the recorded times.
  TRecordingView view;
  ASSERT_EQ("", RunAt(At(2026, 3, 3), "2026 c", view));
  EXPECT_EQ(0, Count(view.warnings, "relógio"));
  EXPECT_EQ((std::vector<std::string>{"2026 c", "2026 b"}), Contents());
}

TEST_F(SetOwnershipTest, TheEndOfSummerTimeKeepsTheNewestSetsInOrder) {
  const TZoneForTest lisbon("Europe/Lisbon");
  const TCalendar system;  // the program's own: local time as TZ gives it
  recipe_.keep.last = 2;
  // 25 October 2026: at 02:00 summer time (01:00 UTC) the clocks go back to 01:00.
  ASSERT_EQ("", RunAt(At(2026, 10, 25, 0, 50), "01:50 summer", system));
  ASSERT_EQ("", RunAt(At(2026, 10, 25, 1, 10), "01:10 winter", system));
  ASSERT_EQ("", RunAt(At(2026, 10, 25, 1, 30), "01:30 winter", system));
  EXPECT_EQ((std::vector<std::string>{"01:30 winter", "01:10 winter"}), Contents(system));
  // The kept set has its local name; its time is the recorded one.
  const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", system);
  ASSERT_EQ(2u, versions.size());
  EXPECT_EQ(Out("COPIA-20261025-011000.ZPV"), versions[1].first_volume);
  EXPECT_EQ(At(2026, 10, 25, 1, 10), versions[1].completed);

  // Two moments with one local name (01:10 summer time and 01:10 winter time) get two names.
  std::filesystem::remove_all(Out());
  recipe_.keep.last = 3;
  ASSERT_EQ("", RunAt(At(2026, 10, 25, 0, 10), "01:10 summer", system));
  ASSERT_EQ("", RunAt(At(2026, 10, 25, 1, 10), "01:10 winter", system));
  ASSERT_EQ("", RunAt(At(2026, 10, 25, 1, 20), "01:20 winter", system));
  EXPECT_EQ((std::vector<std::string>{"01:20 winter", "01:10 winter", "01:10 summer"}),
            Contents(system));
}

TEST_F(SetOwnershipTest, ATouchedOrCopiedArchiveKeepsItsVersionsTime) {
  recipe_.keep.last = 3;
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "one"));
  ASSERT_EQ("", RunAt(At(2026, 3, 2), "two"));
  // The newest touched (a byte edited in place), the kept one copied over itself.
  SetFileUtcTime(Out("COPIA.ZPV"), At(2026, 6, 1));
  const std::string kept = Out("COPIA-20260301-100000.ZPV");
  const std::string bytes = test::ReadFile(kept);
  ASSERT_TRUE(DeleteFile(kept));
  test::WriteFile(kept, bytes);
  const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(2u, versions.size());
  EXPECT_EQ(At(2026, 3, 2), versions[0].completed);
  EXPECT_EQ(At(2026, 3, 1), versions[1].completed);
  EXPECT_EQ(At(2026, 3, 2), CompletionTimeOf(Out("COPIA.ZPV"), UtcCalendar()));
  // The next run keeps the newest under the name of its own time, not the touch's.
  ASSERT_EQ("", RunAt(At(2026, 3, 3), "three"));
  EXPECT_EQ("two", ContentOf(Out("COPIA-20260302-100000.ZPV")));
  EXPECT_FALSE(test::Exists(Out("COPIA-20260601-100000.ZPV")));
  EXPECT_EQ(At(2026, 3, 2), CompletionTimeOf(Out("COPIA-20260302-100000.ZPV"), UtcCalendar()));
}

TEST_F(SetOwnershipTest, SetsWrittenBeforeManifestsStillListRestoreVerifyAndPrune) {
  for (const char* label : {"COPIA", "DOCUMENTOS"}) {
    SCOPED_TRACE(label);
    std::filesystem::remove_all(Out());
    std::filesystem::remove(DefinitionFile());
    recipe_.label = label;
    recipe_.keep.last = 3;
    for (int day = 1; day <= 3; ++day) {
      ASSERT_EQ("", RunAt(At(2026, 3, day), "run " + std::to_string(day)));
    }
    ForgetManifests();
    const std::vector<TArchiveVersion> versions = ListVersions(Out(), label, UtcCalendar());
    ASSERT_EQ(3u, versions.size());
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(versions[i].whole) << versions[i].problem;
      EXPECT_FALSE(versions[i].manifest);
      EXPECT_EQ(At(2026, 3, 3 - i), versions[i].completed);
    }
    const std::string oldest = versions[2].first_volume;
    EXPECT_EQ((std::vector<std::string>{oldest, versions[2].base + ".ZPC"}), versions[2].files);

    test::TRestoreRecorder verify_view;
    TArchiveVerifier verifier(verify_view);
    const TVerifyReport report = verifier.Verify(oldest);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_TRUE(report.checksums);
    {
      test::TRestoreRecorder restore_view;
      TRestoreEngine engine(restore_view);
      ASSERT_TRUE(engine.OpenArchive(oldest, rmRestore));
      std::filesystem::remove_all(root_ / "alvo");
      test::ExpectRestoredWhole(engine, restore_view, root_ / "alvo", {{Src("a.txt"), "run 1"}});
    }
    // A run that keeps one: the sets without a manifest are pruned by their dated names.
    recipe_.keep.last = 1;
    ASSERT_EQ("", RunAt(At(2026, 3, 4), "run 4"));
    const std::vector<TArchiveVersion> after = ListVersions(Out(), label, UtcCalendar());
    ASSERT_EQ(1u, after.size());
    EXPECT_TRUE(after[0].newest);
    EXPECT_EQ("run 4", ContentOf(after[0].first_volume));
  }
}

TEST_F(SetOwnershipTest, ASetOfAnotherDefinitionWithTheSameLabelIsNeitherRenamedNorReplaced) {
  ASSERT_EQ("", RunAt(At(2026, 3, 1), "ours"));
  // Another definition file (another Id) with the same label and destination.
  const std::string other = root_ / "other.zdf";
  test::WriteDefinition(other, recipe_);
  const std::string error = RunFile(other);
  EXPECT_NE(std::string::npos, error.find("outra definição")) << error;
  EXPECT_EQ("ours", ContentOf(Out("COPIA.ZPV")));
  EXPECT_EQ((std::vector<std::string>{"ours"}), Contents());

  // The other definition's set under a dated name of the label: ours never list or prune it.
  std::filesystem::remove_all(Out());
  test::WriteFile(Src("a.txt"), "theirs");
  ASSERT_EQ("", RunFile(other));
  for (const char* extension : {"ZPV", "ZPC", "ZPM"}) {
    RenameFile(Out(std::string("COPIA.") + extension),
               Out(std::string("COPIA-20250101-000000.") + extension));
  }
  const std::map<std::string, std::string> theirs = Snapshot();
  for (int day = 1; day <= 3; ++day) ASSERT_EQ("", RunAt(At(2026, 3, day), "ours"));
  for (const auto& [name, bytes] : theirs) {
    ASSERT_TRUE(test::Exists(Out(name))) << name;
    EXPECT_EQ(bytes, test::ReadFile(Out(name))) << name;
  }
  TMyBackup definition;
  const TPrunePlan plan = PlanOfDefinition(DefinitionFile(), definition, UtcCalendar());
  ASSERT_EQ(1u, plan.versions.size());
  EXPECT_TRUE(plan.versions[0].newest);
  EXPECT_TRUE(plan.warnings.empty()) << plan.warnings.front();
}

}  // namespace
}  // namespace salvor
