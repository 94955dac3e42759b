// Backups with several compression jobs: the archive is the same for every number of jobs, and
// failures, cancels, progress and files that change while they are read keep their meaning.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <filesystem>
#include <map>
#include <random>

#include "backup/TCompressionJobs.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "archive/SetManifest.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor::test {
namespace {

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

std::string Text(size_t n) {
  std::string out;
  for (int i = 0; out.size() < n; ++i) out += "linha " + std::to_string(i * 7919 % 1000) + " do texto\n";
  out.resize(n);
  return out;
}

// Under ThreadSanitizer (scripts/test.sh) the codec is many times slower: the trees are smaller
// there, and the large file stays within a job's memory (the stored copy's own tests cover the
// temporary file).
#if defined(__SANITIZE_THREAD__)
constexpr size_t kScale = 20;
constexpr size_t kLarge = 200000;
#else
constexpr size_t kScale = 1;
constexpr size_t kLarge = static_cast<size_t>(TAheadLimits::kMemoryPerFile) + 300000;
#endif

class ParallelBackupTest : public TBackupTest {
 protected:
  // Two sections: small texts and bytes, an empty file, and one file whose compressed copy is
  // larger than a job keeps in memory.
  TDefinitionRecipe MixedTree() {
    for (int i = 0; i < 40; ++i) {
      const std::string name = "t" + std::to_string(i) + ".txt";
      WriteFile(Src(name), i % 3 == 0 ? RandomBytes((500 + 97 * i) / kScale, i)
                                      : Text((300 + 1500 * i) / kScale));
    }
    WriteFile(Src("vazio.txt"), "");
    WriteFile(Src("grande.bin"), RandomBytes(kLarge, 99));
    for (int i = 0; i < 15; ++i) {
      WriteFile(Src("sub/s" + std::to_string(i) + ".c"), Text(9000 / kScale));
    }
    TDefinitionRecipe recipe = Recipe();
    recipe.sections.push_back({Src("sub"), "*.c", "", 0});
    return recipe;
  }
  // Every file of out/, name -> bytes.
  // Every file of out/ with its bytes; the manifest without its random set id and the second
  // its run completed.
  std::map<std::string, std::string> Output() const {
    std::map<std::string, std::string> out;
    for (const auto& name : ListDir(Out())) {
      out[name] = ReadFile(Out(name));
      if (name.size() > 4 && name.substr(name.size() - 4) == ".ZPM") {
        const auto manifest = DecodeSetManifest(out[name]);
        EXPECT_TRUE(manifest.has_value()) << name;
        if (!manifest) continue;
        TSetManifest same = *manifest;
        same.set_id.assign(32, '0');
        same.completed = 0;
        out[name] = EncodeSetManifest(same);
      }
    }
    return out;
  }
  void OldArchive() { WriteFile(Out("COPIA.ZPV"), "the previous archive"); }
};

TEST_F(ParallelBackupTest, TheArchiveIsTheSameForEveryNumberOfJobs) {
  const TDefinitionRecipe mixed = MixedTree();
  struct TCase {
    const char* storage;
    int32_t options;
    int32_t vol_sizes;
  };
  for (const TCase& c : {TCase{"single file", 6, 1440}, TCase{"volumes", 2 + 16, static_cast<int32_t>(700 / kScale)}}) {
    TDefinitionRecipe recipe = mixed;
    recipe.options = c.options;
    recipe.vol_sizes = c.vol_sizes;
    std::map<std::string, std::string> first;
    for (const int32_t jobs : {1, 2, 7}) {
      std::filesystem::remove_all(Out());
      jobs_ = jobs;
      TRecordingView view;
      ASSERT_EQ(Backup(recipe, view), "") << c.storage << ", " << jobs << " jobs";
      EXPECT_TRUE(view.warnings.empty());
      EXPECT_TRUE(Leftovers().empty());
      const auto output = Output();
      if (jobs == 1) {
        first = output;
        if (c.options == 6) {
          EXPECT_EQ(ParseArchive(output.at("COPIA.ZPV")).entries.size(), 57u);
        } else {
          EXPECT_GE(output.size(), 4u) << "volumes";
        }
        continue;
      }
      EXPECT_TRUE(output == first) << c.storage << ": " << jobs << " jobs differ from one";
    }
  }
}

TEST_F(ParallelBackupTest, AFailingFileEndsTheRunWithItsErrorWhateverTheJobs) {
  const TDefinitionRecipe recipe = MixedTree();
  struct TCase {
    const char* what;
    std::string matching;  // the open that fails
    std::string file;      // the file the error names
  };
  const TCase cases[] = {
      {"the first file", Src("grande.bin"), Src("grande.bin")},
      {"a file in the middle", Src("t17.txt"), Src("t17.txt")},
      {"the last file", Src("sub/s9.c"), Src("sub/s9.c")},
  };
  for (const TCase& c : cases) {
    for (const int32_t jobs : {1, 2, 7}) {
      OldArchive();
      WriteDefinition(DefinitionFile(), recipe);
      FaultPlan().fail_open_matching = c.matching;
      TRecordingView view;
      TBackupEngine engine(view);
      ASSERT_TRUE(engine.Open(DefinitionFile()));
      engine.SetJobs(jobs);
      std::string error, file;
      try {
        engine.Run();
      } catch (const TFileError& e) {
        error = e.what();
        file = e.FileName();
      }
      FaultPlan() = {};
      const std::string context = std::string(c.what) + ", " + std::to_string(jobs) + " jobs";
      EXPECT_EQ(error, "File access denied") << context;
      EXPECT_EQ(file, c.file) << context;
      EXPECT_EQ(engine.Status(), TBackupStatus::Idle) << context;
      EXPECT_FALSE(engine.Completed()) << context;
      EXPECT_TRUE(view.Called("Running off")) << context;
      EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), "the previous archive") << context;
      EXPECT_EQ(ListDir(Out()), std::vector<std::string>{"COPIA.ZPV"}) << context;
      EXPECT_EQ(LastDateText(DefinitionFile()), "") << context;
      EXPECT_TRUE(Leftovers().empty()) << context;
    }
  }
}

TEST_F(ParallelBackupTest, ACancelStopsAfterTheFileBeingStoredWhateverTheJobs) {
  const TDefinitionRecipe recipe = MixedTree();
  for (const int32_t jobs : {1, 2, 7}) {
    OldArchive();
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    engine.SetJobs(jobs);
    bool cancel = false;
    view.on_current_file = [&](const std::string& name) { cancel = name == "t12.txt"; };
    view.on_process_events = [&] {
      if (cancel) engine.RequestCancel();
    };
    ASSERT_TRUE(engine.Open(DefinitionFile()));
    engine.Run();
    const std::string context = std::to_string(jobs) + " jobs";
    const auto stored = std::count_if(view.calls.begin(), view.calls.end(), [](const auto& call) {
      return call.rfind("Done 1 ", 0) == 0;
    });
    // grande.bin, t0, t1, t10, t11, t12 in the order of the names.
    EXPECT_EQ(stored, 6) << context;
    EXPECT_TRUE(view.Called("Done 1 6")) << context;
    EXPECT_FALSE(view.Called("Counter 2 de 2")) << context;
    EXPECT_EQ(view.stages.back(), "Cancelado") << context;
    EXPECT_EQ(engine.Status(), TBackupStatus::Idle) << context;
    EXPECT_FALSE(engine.Completed()) << context;
    EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), "the previous archive") << context;
    EXPECT_EQ(LastDateText(DefinitionFile()), "") << context;
    EXPECT_TRUE(Leftovers().empty()) << context;
  }
}

// A stop (an interrupt from outside) is seen between blocks of the file being compressed: that
// file is left, nothing more is asked of the view, and the previous archive stays.
TEST_F(ParallelBackupTest, AStopLeavesTheFileBeingCompressedWhateverTheJobs) {
  const TDefinitionRecipe recipe = MixedTree();
  const struct {
    int32_t jobs;
    int32_t at_event;  // of the large file; one job: after its second block
  } cases[] = {{1, 3}, {2, 1}, {7, 1}};
  for (const auto& c : cases) {
    OldArchive();
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    engine.SetJobs(c.jobs);
    bool large = false;
    int32_t events = 0;
    int32_t after_stop = 0;
    view.on_current_file = [&](const std::string& name) { large = name == "grande.bin"; };
    view.on_process_events = [&] {
      if (events == c.at_event) ++after_stop;
      if (large && ++events == c.at_event) engine.RequestStop();
    };
    ASSERT_TRUE(engine.Open(DefinitionFile()));
    engine.Run();
    const std::string context = std::to_string(c.jobs) + " jobs";
    EXPECT_EQ(events, c.at_event) << context;
    EXPECT_EQ(after_stop, 0) << context << ": the view was called again after the stop";
    EXPECT_FALSE(view.Called("Done 1 1")) << context << ": the large file was stored";
    EXPECT_EQ(view.stages.back(), "Cancelado") << context;
    EXPECT_EQ(engine.Status(), TBackupStatus::Idle) << context;
    EXPECT_FALSE(engine.Completed()) << context;
    EXPECT_EQ(ReadFile(Out("COPIA.ZPV")), "the previous archive") << context;
    EXPECT_EQ(ListDir(Out()), std::vector<std::string>{"COPIA.ZPV"}) << context;
    EXPECT_EQ(LastDateText(DefinitionFile()), "") << context;
    EXPECT_TRUE(Leftovers().empty()) << context;
  }
}

TEST_F(ParallelBackupTest, ProgressCountsTheBytesReadByEveryJob) {
  const TDefinitionRecipe recipe = MixedTree();
  for (const int32_t jobs : {1, 2, 7}) {
    jobs_ = jobs;
    TRecordingView view;
    ASSERT_EQ(Backup(recipe, view), "");
    const auto& progress = view.total_progress;
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << jobs << " jobs";
    EXPECT_EQ(progress.back(), 100) << jobs << " jobs";
    // The file progress of the large file passes through the middle before it is stored.
    EXPECT_TRUE(std::any_of(view.calls.begin(), view.calls.end(), [](const auto& call) {
      return call.rfind("TotalProgress ", 0) == 0 && call != "TotalProgress 0" &&
             call != "TotalProgress 100";
    })) << jobs << " jobs";
  }
}

// A file that changes while the run reads it is stored as it was read, its entry recording the
// length really read, and named in a warning; the run completes.
TEST_F(ParallelBackupTest, AFileThatChangesWhileReadIsStoredAsReadWithAWarning) {
  const std::string listed = Text(100000);
  struct TCase {
    const char* what;
    std::string now;     // the file's bytes once the change is made
    bool while_reading;  // changed after the first block was read, else just before its turn
  };
  const TCase cases[] = {
      {"grew before its turn", listed + "mais linhas no fim\n", false},
      {"shrank before its turn", listed.substr(0, 40000), false},
      {"emptied before its turn", "", false},
      {"grew while read", listed + Text(70000), true},
  };
  for (const TCase& c : cases) {
    WriteFile(Src("a.txt"), "antes");
    WriteFile(Src("muda.txt"), listed);
    WriteFile(Src("z.txt"), "depois");
    jobs_ = 1;  // the file is read only when the view names it
    TRecordingView view;
    int32_t events = -1;  // events since the view named the file
    view.on_current_file = [&](const std::string& name) {
      events = name == "muda.txt" ? 0 : -1;
      if (events == 0 && !c.while_reading) WriteFile(Src("muda.txt"), c.now);
    };
    view.on_process_events = [&] {
      // The first call comes before the file is opened, the second after its first block.
      if (events < 0 || !c.while_reading || ++events != 2) return;
      WriteFile(Src("muda.txt"), c.now);  // the same bytes at the front, more after them
    };
    ASSERT_EQ(Backup(Recipe(), view), "") << c.what;
    EXPECT_EQ(view.stages.back(), "Terminado") << c.what;
    EXPECT_EQ(view.warnings,
              std::vector<std::string>{T("alterado durante a cópia: ") + Src("muda.txt")})
        << c.what;
    const TParsedArchive archive = ParseArchive(ReadFile(Out("COPIA.ZPV")));
    ASSERT_EQ(archive.entries.size(), 3u) << c.what;
    const TParsedFile& record = archive.sections.at(0).files.at(1);
    EXPECT_EQ(record.name, "muda.txt");
    EXPECT_EQ(record.size, static_cast<int32_t>(c.now.size())) << c.what;
    EXPECT_EQ(Expand(archive.entries[1].bytes), c.now) << c.what;
    EXPECT_EQ(Expand(archive.entries[2].bytes), "depois") << c.what;
    EXPECT_TRUE(Leftovers().empty()) << c.what;
  }
}

// The policy on what goes ahead of the writer, from listed sizes only: Submit does not read the
// files. Only the head may start, and whether it has failed yet (the files do not exist) changes
// no answer below.
TEST_F(ParallelBackupTest, FilesGoAheadOfTheWriterWithinACountABudgetOfBytesAndOfDescriptors) {
  const int64_t mb = 1024 * 1024;
  const int64_t l800 = TAheadLimits::LongestStream(800);
  ASSERT_EQ(l800, 901);
  struct TCase {
    const char* what;
    int32_t files_per_job;
    int64_t bytes_ahead;
    int64_t descriptors;
    std::vector<int64_t> sizes;  // submitted in order; the first is the head
    int64_t next;                // the listed size of the file asked about
    bool room;
  };
  const TCase cases[] = {
      {"the head, whatever its size", 32, l800, 100, {}, 100000 * mb, true},
      {"a huge head does not hold the next back", 32, l800, 100, {100000 * mb}, 800, true},
      {"the first behind the head, larger than the bound", 32, l800, 100, {1}, 801, false},
      {"behind the head, up to the bound", 32, l800, 100, {1, 400}, 399, true},
      {"behind the head, past the bound", 32, l800, 100, {1, 400}, 400, false},
      {"behind the head, the bound reached", 32, l800, 100, {1, 800}, 1, false},
      {"empty files cost no bytes", 32, l800, 100, {1, 800}, 0, true},
      {"one short of the count", 2, 64 * mb, 100, {1, 1, 1, 1}, 1, true},
      {"the count reached", 2, 64 * mb, 100, {1, 1, 1, 1, 1}, 1, false},
      {"two descriptors left", 32, 64 * mb, 8, {1, 1, 1}, 1, true},
      {"one descriptor left", 32, 64 * mb, 5, {1, 1, 1}, 1, false},
  };
  for (const TCase& c : cases) {
    TAheadLimits limits;
    limits.files_per_job = c.files_per_job;
    limits.bytes_ahead = c.bytes_ahead;
    limits.descriptors = c.descriptors;
    TCompressionJobs jobs(2, [](int64_t) {}, limits);
    jobs.StopStarting();  // only the head may start: nothing is read beyond it
    for (size_t i = 0; i < c.sizes.size(); ++i)
      jobs.Submit(Src("nada" + std::to_string(i)), c.sizes[i]);
    EXPECT_EQ(jobs.RoomAhead(c.next), c.room) << c.what;
  }
}

// Drives jobs as the engine does: submits the files in order while the policy lets it, takes
// the head and lets its copy go before it submits again. Returns the largest stored copy.
int64_t CompressInOrder(TCompressionJobs& jobs, const std::vector<std::string>& names) {
  size_t next = 0;
  int64_t largest = 0;
  for (size_t taken = 0; taken < names.size(); ++taken) {
    while (next < names.size()) {
      const auto size = static_cast<int64_t>(std::filesystem::file_size(names[next]));
      if (!jobs.RoomAhead(size)) break;
      jobs.Submit(names[next++], size);
    }
    const std::unique_ptr<TCompressedFile> file = jobs.Take([] {});
    largest = std::max(largest, file->stored.Size());
  }
  return largest;
}

// The temporary files of the copies made ahead of the writer stay within the bound, the first
// file behind the head included: a file larger than what is left of it waits for its turn.
TEST_F(ParallelBackupTest, CopiesAheadOfTheWriterSpillNoMoreThanTheirBound) {
  const int64_t kb = 1024;
  struct TCase {
    const char* what;
    size_t files;
    size_t size;       // random bytes of each file
    int64_t ceiling;   // beyond the largest copy
  };
  const TCase cases[] = {
      {"files larger than the bound, one at a time", 3, 300 * kb / kScale, 0},
      {"small files, ahead within the bound", 12, 40 * kb / kScale, 256 * kb / kScale},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> names;
    for (size_t i = 0; i < c.files; ++i) {
      names.push_back(Src(std::string(c.what).substr(0, 5) + std::to_string(i)));
      WriteFile(names.back(), RandomBytes(c.size, static_cast<unsigned>(i)));
    }
    TAheadLimits limits;
    limits.memory_per_file = 16 * kb;
    limits.memory_for_all = 0;  // every copy goes to its temporary file
    limits.bytes_ahead = 256 * kb / kScale;
    TCompressionJobs jobs(2, [](int64_t) {}, limits);
    const int64_t largest = CompressInOrder(jobs, names);
    EXPECT_GT(largest, static_cast<int64_t>(c.size)) << c.what << ": random bytes grow";
    EXPECT_LE(jobs.PeakSpilledBytes(), largest + c.ceiling) << c.what;
    EXPECT_EQ(jobs.SpilledBytes(), 0) << c.what;
  }
}

// Under a low limit on open files, the files done ahead of the writer, each copy in its own
// temporary file, hold no more than a quarter of it, whatever the number of jobs.
TEST_F(ParallelBackupTest, CopiesAheadOfTheWriterKeepWithinAQuarterOfTheOpenFileLimit) {
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) {
    names.push_back(Src("f" + std::to_string(i) + ".txt"));
    WriteFile(names.back(), Text(3000 + 10 * i));
  }
  rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  const auto open_now = static_cast<rlim_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                    std::filesystem::directory_iterator()));
  rlimit lowered = before;
  lowered.rlim_cur = std::min(before.rlim_max, open_now + 24);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::string error;
  {
    TAheadLimits limits;  // read under the lowered limit
    limits.memory_for_all = 0;
    try {
      TCompressionJobs jobs(8, [](int64_t) {}, limits);
      CompressInOrder(jobs, names);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace salvor::test
