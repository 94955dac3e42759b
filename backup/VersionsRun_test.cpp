// Runs of a full-format definition with history: each version stores only the contents no kept
// set holds, refers to the earlier sets for the rest, and restores its own tree exactly; the
// prune keeps every set a kept version needs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "archive/ArchiveFormat.h"
#include "archive/SetManifest.h"
#include "archive/CatalogueReader.h"
#include "archive/KeptHolders.h"
#include "archive/TArchiveReader.h"
#include "backup/TBackupEngine.h"
#include "history/ArchiveVersions.h"
#include "platform/Errors.h"
#include "history/NeededSets.h"
#include "history/Prune.h"
#include "history/RetentionRule.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/PackedCatalogueEdit.h"
#include "tests/support/RestoredTree.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

using TTree = std::map<std::string, std::string>;  // path below src/ -> contents

// The records of a set by path below src/, with their content fields.
struct TSetRecords {
  TArchiveHeader header;
  std::map<std::string, TFileItem> files;
  std::map<std::string, TContentRecord> contents;
};

TSetRecords ReadRecords(const std::string& first_volume, const std::string& src) {
  TSetRecords set;
  TArchiveReader in(first_volume);
  TMyBackup catalogue;
  EXPECT_TRUE(ReadCatalogue(in, catalogue, set.header));
  size_t record = 0;
  for (const auto& section : catalogue.Sections) {
    for (int32_t j = 0; j < section->FileCount; ++j, ++record) {
      const TFileItem item = section->GetFile(j);
      const std::string path = (section->Path + "/" + item.Name).substr(src.size());
      set.files[path] = item;
      if (record < set.header.contents.size()) set.contents[path] = set.header.contents[record];
    }
  }
  return set;
}

int32_t CountKind(const TSetRecords& set, uint8_t kind) {
  int32_t count = 0;
  for (const auto& [path, item] : set.files) count += item.Compressed == kind ? 1 : 0;
  return count;
}

class VersionsRunTest : public TUmaskBackupTest {
 protected:
  TDefinitionRecipe VersionsRecipe(int32_t keep_last) const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections[0].recurse = -1;
    recipe.format = "full";
    recipe.keep.last = keep_last;
    return recipe;
  }
  // One run at the simulated time when (a second apart from any other run).
  void RunAt(int64_t when, const TDefinitionRecipe& recipe, bool reread = false) {
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    engine.SetHistoryClock([when] { return when; }, UtcCalendar());
    engine.SetReread(reread);
    ASSERT_EQ(RunDefinitionFile(engine), "");
    ASSERT_TRUE(view.errors.empty()) << view.errors.front();
  }
  void Write(const TTree& tree) {
    fs::remove_all(Src());
    fs::create_directories(Src());
    for (const auto& [path, content] : tree) WriteFile(Src(path), content);
  }
  // Restores the version whose first volume is given into target and lists what came back.
  TTree Restored(const std::string& first_volume, const std::string& target,
                 TRestoreRecorder* seen = nullptr) {
    TRestoreRecorder own;
    TRestoreRecorder& view = seen != nullptr ? *seen : own;
    TRestoreEngine engine(view);
    EXPECT_TRUE(engine.OpenArchive(first_volume, rmRestore));
    engine.SetTarget(root_ / target);
    engine.Execute();
    TTree tree;
    const fs::path below = fs::path(root_ / target) / Src().substr(1);
    if (!fs::exists(below)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(below)) {
      if (!entry.is_regular_file()) continue;
      tree["/" + fs::relative(entry.path(), below).string()] = ReadFile(entry.path());
    }
    fs::remove_all(root_ / target);
    return tree;
  }
  std::vector<TArchiveVersion> Versions() { return ListVersions(Out(), "COPIA", UtcCalendar()); }
};

TEST_F(VersionsRunTest, EachVersionRestoresItsOwnTreeWhateverHappenedToItsFiles) {
  const std::string big(300000, 'x');
  // Each step changes the tree the step before left, then runs.
  const struct {
    const char* what;
    std::function<void(TTree&)> change;
  } steps[] = {
      {"first run", [&](TTree& t) {
         t = {{"/a.txt", "alfa"}, {"/b.txt", "beta"}, {"/d/c.txt", "gama"}, {"/grande", big}};
       }},
      {"nothing changed", [](TTree&) {}},
      {"changed, same size", [](TTree& t) { t["/a.txt"] = "ALFA"; }},
      {"renamed", [](TTree& t) { t["/d/b2.txt"] = t["/b.txt"]; t.erase("/b.txt"); }},
      {"copied", [&](TTree& t) { t["/d/grande.copia"] = big; }},
      {"deleted", [](TTree& t) { t.erase("/d/c.txt"); }},
      {"re-created as it was", [](TTree& t) { t["/d/c.txt"] = "gama"; }},
  };
  TTree tree;
  std::vector<TTree> trees;
  int64_t when = 1790000000;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(tree);
    // A file is written anew only where the step changed it: the others keep their state.
    for (const auto& [path, content] : tree) {
      if (!fs::exists(Src(path)) || ReadFile(Src(path)) != content) WriteFile(Src(path), content);
    }
    for (const auto& entry : fs::recursive_directory_iterator(Src())) {
      const std::string path = "/" + fs::relative(entry.path(), Src()).string();
      if (entry.is_regular_file() && tree.count(path) == 0) fs::remove(entry.path());
    }
    RunAt(when += 86400, VersionsRecipe(10));
    trees.push_back(tree);
  }
  const std::vector<TArchiveVersion> versions = Versions();
  ASSERT_EQ(versions.size(), trees.size());
  for (size_t i = 0; i < versions.size(); ++i) {
    SCOPED_TRACE(versions[i].first_volume);
    // Newest first.
    EXPECT_EQ(Restored(versions[i].first_volume, "alvo"), trees[trees.size() - 1 - i]);
  }
  // The big file was stored by the first run only: its copy and every later version refer to it.
  const TSetRecords newest = ReadRecords(Out("COPIA.ZPV"), Src());
  EXPECT_EQ(newest.header.version, kArchiveVersion107);
  EXPECT_EQ(newest.files.at("/grande").Compressed, kHeldContent);
  EXPECT_EQ(newest.files.at("/d/grande.copia").Compressed, kHeldContent);
  EXPECT_EQ(newest.contents.at("/grande").digest, newest.contents.at("/d/grande.copia").digest);
  for (const TArchiveVersion& version : versions) {
    if (version.first_volume == versions.back().first_volume) continue;
    EXPECT_LT(fs::file_size(version.first_volume), big.size() / 10) << version.first_volume;
  }
}

TEST_F(VersionsRunTest, AVersionCopiesTheRecordsThatStayedAndPacksItsOwnOnceManyChanged) {
  TTree tree;
  for (int d = 0; d < 10; ++d) {
    for (int f = 0; f < 20; ++f) {
      tree["/pasta" + std::to_string(d) + "/f" + std::to_string(f) + ".txt"] =
          "texto " + std::to_string(d * 100 + f);
    }
  }
  Write(tree);
  int64_t when = 1790000000;
  // Each step changes some files, runs, and says how the new catalogue is packed: alone, or
  // copying the records of the version packed alone last (by its run's number).
  const struct {
    const char* what;
    int changed;  // files changed before the run, taken in order
    int copies_from;  // 0: packed alone
  } steps[] = {
      {"the first run", 0, 0},
      {"nothing changed", 0, 1},
      {"a few files changed", 5, 1},
      {"a third of the files changed", 70, 1},
      {"the base's records no longer worth copying", 1, 0},
      {"a new base", 1, 5},
  };
  std::vector<std::string> ids;        // of each run's set
  std::vector<int64_t> packed_lengths;  // of each run's catalogue
  std::vector<TTree> trees;
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    int changed = 0;
    for (auto& [path, contents] : tree) {
      if (changed++ >= s.changed) break;
      contents += " mudado no passo " + std::to_string(step);
      WriteFile(Src(path), contents);
    }
    RunAt(when += 86400, VersionsRecipe(10));
    const TSetRecords set = ReadRecords(Out("COPIA.ZPV"), Src());
    ASSERT_TRUE(set.header.properties.packed.has_value());
    const TPackedCatalogue& packed = *set.header.properties.packed;
    if (s.copies_from == 0) {
      EXPECT_EQ(packed.base, 0);
    } else {
      ASSERT_GT(packed.base, 0);
      const THolderSet& base = set.header.properties.holders.at(static_cast<size_t>(packed.base - 1));
      EXPECT_EQ(SetIdHex(base.set_id), ids.at(static_cast<size_t>(s.copies_from - 1)));
    }
    // Nothing changed: a few bytes per directory, against every record of the first.
    if (step == 1) {
      EXPECT_LT(packed.packed_length * 20, packed_lengths.front());
    }
    const std::optional<TSetManifest> manifest = ClaimedManifest(Out("COPIA.ZPV"));
    ASSERT_TRUE(manifest.has_value());
    ids.push_back(manifest->set_id);
    packed_lengths.push_back(packed.packed_length);
    trees.push_back(tree);
    ++step;
  }
  // Every version restores its own tree, its records copied or not.
  const std::vector<TArchiveVersion> versions = Versions();
  ASSERT_EQ(versions.size(), trees.size());
  for (size_t i = 0; i < versions.size(); ++i) {
    SCOPED_TRACE(i);
    TRestoreRecorder view;
    EXPECT_EQ(Restored(versions[i].first_volume, "alvo", &view), trees[trees.size() - 1 - i]);
    EXPECT_EQ(versions[i].file_count, 200);
    // The progress moves with the files restored, also where earlier sets hold their bytes.
    EXPECT_TRUE(std::is_sorted(view.totals.begin(), view.totals.end()));
    EXPECT_TRUE(std::any_of(view.totals.begin(), view.totals.end(),
                            [](int32_t p) { return p > 10 && p < 90; }));
  }
}

TEST_F(VersionsRunTest, AFileIsReadAgainOnlyWhenItsStateMoved) {
  Write({{"/igual.txt", "o mesmo texto"}, {"/mudado.txt", "primeiro texto"}});
  RunAt(1790000000, VersionsRecipe(5));
  const TSetRecords first = ReadRecords(Out("COPIA.ZPV"), Src());
  // The same size and the same last write, to the nanosecond: only its status change time says
  // that it changed.
  struct stat before {};
  ASSERT_EQ(::stat(Src("/mudado.txt").c_str(), &before), 0);
  WriteFile(Src("/mudado.txt"), "segundo texto!");
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, Src("/mudado.txt").c_str(), times, 0), 0);
  RunAt(1790000100, VersionsRecipe(5));
  const TSetRecords second = ReadRecords(Out("COPIA.ZPV"), Src());
  EXPECT_EQ(second.files.at("/igual.txt").Compressed, kHeldContent);
  EXPECT_EQ(second.contents.at("/igual.txt").digest, first.contents.at("/igual.txt").digest);
  EXPECT_NE(second.files.at("/mudado.txt").Compressed, kHeldContent);
  EXPECT_NE(second.contents.at("/mudado.txt").digest, first.contents.at("/mudado.txt").digest);
  // Reading everything again finds the same contents held where they were.
  RunAt(1790000200, VersionsRecipe(5), true);
  const TSetRecords third = ReadRecords(Out("COPIA.ZPV"), Src());
  EXPECT_EQ(CountKind(third, kHeldContent), 2);
  EXPECT_EQ(Restored(Out("COPIA.ZPV"), "alvo"),
            (TTree{{"/igual.txt", "o mesmo texto"}, {"/mudado.txt", "segundo texto!"}}));
}

TEST_F(VersionsRunTest, ThePruneKeepsEverySetThatAKeptVersionNeeds) {
  Write({{"/base.bin", std::string(200000, 'b')}, {"/dia.txt", "dia 0"}});
  int64_t when = 1790000000;
  std::vector<TTree> trees;
  for (int day = 0; day < 5; ++day) {
    if (day > 0) WriteFile(Src("/dia.txt"), "dia " + std::to_string(day));
    RunAt(when += 86400, VersionsRecipe(2));
    trees.push_back({{"/base.bin", std::string(200000, 'b')}, {"/dia.txt", "dia " + std::to_string(day)}});
  }
  // Two versions by the rule; the first set, which holds base.bin for them; and the set whose
  // records the older one's catalogue copies (a tree this small packs every other catalogue
  // alone: day 2's, copied by day 3's).
  const TPrunePlan plan = PlanPrune(Out(), "COPIA", TKeepRule{2, 0, 0, 0}, UtcCalendar());
  ASSERT_EQ(plan.versions.size(), 4u);
  EXPECT_EQ(plan.kept_by[2] & kKeptAsNeeded, kKeptAsNeeded);
  EXPECT_EQ(plan.kept_by.back() & kKeptAsNeeded, kKeptAsNeeded);
  EXPECT_TRUE(plan.doomed.empty());
  // The newest names what it needs: the first set, which holds base.bin.
  const TVersionNeeds needs = NeedsOf(plan.versions, 0);
  EXPECT_EQ(needs.missing, 0);
  EXPECT_EQ(needs.sets, std::vector<size_t>{3u});
  EXPECT_EQ(NeedsOf(plan.versions, 3).sets.size(), 0u);
  EXPECT_EQ(Restored(plan.versions[0].first_volume, "alvo"), trees[4]);
  EXPECT_EQ(Restored(plan.versions[1].first_volume, "alvo"), trees[3]);
  EXPECT_EQ(Restored(plan.versions[2].first_volume, "alvo"), trees[2]);
  EXPECT_EQ(Restored(plan.versions[3].first_volume, "alvo"), trees[0]);

  // Once no kept version needs them, they go.
  WriteFile(Src("/base.bin"), std::string(200000, 'c'));
  WriteFile(Src("/dia.txt"), "dia novo");
  RunAt(when += 86400, VersionsRecipe(2));
  RunAt(when += 86400, VersionsRecipe(2));
  const std::vector<TArchiveVersion> left = Versions();
  ASSERT_EQ(left.size(), 2u);
  for (const TArchiveVersion& version : left) {
    EXPECT_EQ(Restored(version.first_volume, "alvo").at("/base.bin"), std::string(200000, 'c'));
  }
}

TEST_F(VersionsRunTest, AMissingSetIsNamedByTheVersionsThatNeedItAndTheirOwnFilesRestore) {
  Write({{"/antigo.txt", "guardado na primeira"}});
  RunAt(1790000000, VersionsRecipe(5));
  WriteFile(Src("/novo.txt"), "guardado na segunda");
  RunAt(1790086400, VersionsRecipe(5));
  WriteFile(Src("/terceiro.txt"), "guardado na terceira");
  RunAt(1790172800, VersionsRecipe(5));
  std::vector<TArchiveVersion> versions = Versions();
  ASSERT_EQ(versions.size(), 3u);
  // The second copies the first's records into its catalogue; the third, whose records changed
  // too much for a copy, holds its catalogue alone.
  ASSERT_EQ(ReadRecords(versions[1].first_volume, Src()).header.properties.packed->base, 1);
  ASSERT_EQ(ReadRecords(Out("COPIA.ZPV"), Src()).header.properties.packed->base, 0);
  for (const std::string& file : versions[2].files) fs::remove(file);
  EXPECT_EQ(NeedsOf(Versions(), 0).missing, 1);
  EXPECT_EQ(NeedsOf(Versions(), 1).missing, 1);

  // The newest restores what it holds itself, and names the file the missing set held.
  TRestoreRecorder view;
  const TTree restored = Restored(Out("COPIA.ZPV"), "alvo", &view);
  EXPECT_EQ(restored, (TTree{{"/novo.txt", "guardado na segunda"},
                             {"/terceiro.txt", "guardado na terceira"}}));
  bool named = false;
  for (const std::string& error : view.errors) {
    named = named || (error.find("antigo.txt") != std::string::npos &&
                      error.find("não foi encontrado") != std::string::npos);
  }
  EXPECT_TRUE(named) << (view.errors.empty() ? "" : view.errors.front());
  // The second's catalogue cannot be read without the missing set: the read says which.
  {
    TArchiveReader in(versions[1].first_volume);
    TMyBackup catalogue;
    TArchiveHeader header;
    try {
      ReadCatalogue(in, catalogue, header);
      ADD_FAILURE() << "the catalogue read without the set it copies";
    } catch (const TSalvorError& e) {
      EXPECT_NE(std::string(e.what()).find("não foi encontrado em " + Out()), std::string::npos)
          << e.what();
    }
  }

  TRestoreRecorder quiet;
  TArchiveVerifier verifier(quiet);
  const TVerifyReport report = verifier.Verify(Out("COPIA.ZPV"));
  ASSERT_FALSE(report.problems.empty());
  EXPECT_NE(report.problems.front().find("antigo.txt"), std::string::npos);
  // The quick check names the set that is not there.
  const TVerifyReport quick = verifier.Verify(Out("COPIA.ZPV"), nullptr, nullptr, true);
  ASSERT_EQ(quick.problems.size(), 1u);
  EXPECT_NE(quick.problems.front().find("não foi encontrado em " + Out()), std::string::npos)
      << quick.problems.front();
}

TEST_F(VersionsRunTest, AQuickVerificationOfAVersionChecksTheSetsItNeeds) {
  std::string random(100000, '\0');
  uint32_t x = 12345;
  for (char& c : random) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  Write({{"/antigo.bin", random}});
  RunAt(1790000000, VersionsRecipe(5));
  WriteFile(Src("/novo.txt"), "guardado na segunda");
  RunAt(1790086400, VersionsRecipe(5));
  const std::vector<TArchiveVersion> versions = Versions();
  ASSERT_EQ(versions.size(), 2u);
  TRestoreRecorder quiet;
  TArchiveVerifier verifier(quiet);
  EXPECT_TRUE(verifier.Verify(Out("COPIA.ZPV"), nullptr, nullptr, true).problems.empty());
  // A byte of antigo.bin's bytes changed in the first set, which holds them for the newest.
  {
    const std::string bytes = ReadFile(versions[1].first_volume);
    const size_t at = bytes.find(random.substr(50000, 64));
    ASSERT_NE(at, std::string::npos);
    std::fstream file(versions[1].first_volume, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file.put(static_cast<char>(~bytes[at]));
  }
  const TVerifyReport quick = verifier.Verify(Out("COPIA.ZPV"), nullptr, nullptr, true);
  ASSERT_EQ(quick.damaged_volumes.size(), 1u);
  EXPECT_EQ(quick.damaged_volumes.front(), versions[1].first_volume);
  const TVerifyReport full = verifier.Verify(Out("COPIA.ZPV"));
  EXPECT_FALSE(full.problems.empty());
}

TEST_F(VersionsRunTest, HostileReferencesFailTheirFileAloneNamingWhatIsWrong) {
  Write({{"/antigo.txt", "guardado na primeira"}, {"/outro.txt", "também na primeira"}});
  RunAt(1790000000, VersionsRecipe(5));
  WriteFile(Src("/novo.txt"), "guardado na segunda");
  RunAt(1790086400, VersionsRecipe(5));
  const std::vector<TArchiveVersion> versions = Versions();
  ASSERT_EQ(versions.size(), 2u);
  const TSetRecords newest = ReadRecords(Out("COPIA.ZPV"), Src());
  const TContentRecord held = newest.contents.at("/antigo.txt");
  ASSERT_EQ(held.holder, 1);
  ASSERT_EQ(newest.files.at("/antigo.txt").StoredSize, 0);  // no entry: its record says where
  const std::string good = ReadFile(Out("COPIA.ZPV"));
  // antigo.txt's record naming another place in the holder table and another position there.
  auto patched = [&](int32_t holder, int64_t position) {
    return WithRecordsEdited(Out("COPIA.ZPV"), [&](TBaseCatalogue& set) {
      for (const auto& [offset, length] : set.records) {
        if (set.tail.compare(offset + length - 10, 10, "antigo.txt") != 0) continue;
        std::string fields;
        PutInt32(fields, holder);
        PutInt64(fields, position);
        set.tail.replace(offset + kRecordHolder, fields.size(), fields);
      }
    });
  };
  const std::string copy = Out("COPIA-20300101-000000");
  const struct {
    const char* what;
    std::string archive;
    bool second_copy;  // a copy of the first set under another name claims the same id
    const char* named;
  } cases[] = {
      {"a position that is no entry", patched(1, held.holder_pos + 3), false, "não leva a"},
      {"a position past the set", patched(1, 1 << 30), false, "não leva a"},
      {"two sets claim the id", patched(held.holder, held.holder_pos), true, "Dois conjuntos"},
  };
  // A record that names a set beyond the table is a damaged catalogue: nothing of it is taken.
  {
    WriteFile(Out("COPIA.ZPV"), patched(7, held.holder_pos));
    TArchiveReader in(Out("COPIA.ZPV"));
    TMyBackup catalogue;
    TArchiveHeader header;
    EXPECT_THROW(ReadCatalogue(in, catalogue, header), TFileError);
    WriteFile(Out("COPIA.ZPV"), good);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Out("COPIA.ZPV"), c.archive);
    fs::remove(Out("COPIA.ZPC"));  // the check file would name the change first
    if (c.second_copy) {
      fs::copy_file(versions[1].first_volume, copy + ".ZPV");
      fs::copy_file(ManifestNameOf(versions[1].first_volume), copy + ".ZPM");
    }
    TRestoreRecorder view;
    const TTree restored = Restored(Out("COPIA.ZPV"), "alvo", &view);
    EXPECT_EQ(restored.count("/antigo.txt"), 0u);
    EXPECT_EQ(restored.at("/novo.txt"), "guardado na segunda");
    bool named = false;
    for (const std::string& error : view.errors) {
      named = named || (error.find("antigo.txt") != std::string::npos &&
                        error.find(c.named) != std::string::npos);
    }
    EXPECT_TRUE(named) << (view.errors.empty() ? "" : view.errors.front());
    fs::remove(copy + ".ZPV");
    fs::remove(copy + ".ZPM");
  }
}

TEST_F(VersionsRunTest, AWholeVersionIsMadeEveryFullEveryDaysFromTheKeptSets) {
  // Enough small files for the set's dictionary, a large text, two identical files.
  TTree tree;
  for (int i = 0; i < 80; ++i) {
    tree["/cartas/c" + std::to_string(i) + ".txt"] =
        "Caro cliente " + std::to_string(i) + ", segue a fatura do mês. " + std::string(300 + i, 'z');
  }
  tree["/livro.txt"] = std::string(200000, 'l');
  tree["/igual-1.bin"] = std::string(50000, 'i');
  tree["/igual-2.bin"] = std::string(50000, 'i');
  Write(tree);
  TDefinitionRecipe recipe = VersionsRecipe(5);
  recipe.full_every = 7;
  const int64_t start = 1790000000;
  RunAt(start, recipe);
  tree["/novo.txt"] = "dia 2";
  WriteFile(Src("/novo.txt"), "dia 2");
  RunAt(start + 86400, recipe);
  const TSetRecords second = ReadRecords(Out("COPIA.ZPV"), Src());
  EXPECT_GT(CountKind(second, kHeldContent), 80);
  EXPECT_FALSE(second.header.properties.holders.empty());

  // A week after the first: every content is in the new set, copied from the kept ones.
  tree["/novo.txt"] = "dia 8";
  WriteFile(Src("/novo.txt"), "dia 8");
  RunAt(start + 7 * 86400, recipe);
  const TSetRecords whole = ReadRecords(Out("COPIA.ZPV"), Src());
  EXPECT_EQ(CountKind(whole, kHeldContent), 0);
  EXPECT_TRUE(whole.header.properties.holders.empty());
  EXPECT_EQ(CountKind(whole, kSharedContent), 1);  // the second of the identical files
  for (const TArchiveVersion& version : Versions()) {
    if (version.newest) continue;
    for (const std::string& file : version.files) fs::remove(file);
  }
  EXPECT_EQ(Restored(Out("COPIA.ZPV"), "alvo"), tree);

  // The next run refers to the whole version again.
  RunAt(start + 8 * 86400, recipe);
  EXPECT_GT(CountKind(ReadRecords(Out("COPIA.ZPV"), Src()), kHeldContent), 80);
  EXPECT_EQ(Restored(Out("COPIA.ZPV"), "alvo"), tree);
}

TEST_F(VersionsRunTest, EveryFileIsReadAgainOnceAMonth) {
  Write({{"/a.txt", "alfa"}, {"/b.txt", "beta"}});
  const int64_t start = 1790000000;
  const struct {
    int64_t day;
    bool reread_asked;
    bool every_file_read;
  } runs[] = {
      {0, false, true},    // the first run reads everything
      {1, false, false},   // the next ones trust the recorded state
      {29, false, false},
      {30, true, true},    // asked for
      {31, false, false},  // counted from the last run that read everything
      {60, false, true},   // a month after it
  };
  for (const auto& run : runs) {
    SCOPED_TRACE("day " + std::to_string(run.day));
    RunAt(start + run.day * 86400, VersionsRecipe(10), run.reread_asked);
    const TSetRecords set = ReadRecords(Out("COPIA.ZPV"), Src());
    EXPECT_EQ(set.header.properties.every_file_read, run.every_file_read);
    EXPECT_EQ(Restored(Out("COPIA.ZPV"), "alvo"), (TTree{{"/a.txt", "alfa"}, {"/b.txt", "beta"}}));
  }
}

}  // namespace
}  // namespace salvor::test
