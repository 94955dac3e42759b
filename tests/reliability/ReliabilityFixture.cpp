// Shared pieces of the reliability tests.
#include "tests/reliability/ReliabilityFixture.h"

#include <filesystem>
#include <functional>
#include <set>

#include "platform/Cp1252.h"

namespace salvor::test {

namespace fs = std::filesystem;

// Keys are paths relative to dir, such as "sub pasta/acção é.doc", so two snapshots of different
// roots compare equal when their trees match. A missing dir gives an empty snapshot rather than an
// error. Symlinks are kept as entries too, even those that point at directories.
TSnapshot Snapshot(const std::string& dir) {
  TSnapshot files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_symlink() || !entry.is_directory()) {
      // The map orders the keys, so Describe and the == comparisons in the tests do not depend on
      // the order in which the directory is walked.
      files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path().string());
    }
  }
  return files;
}

// Because std::hash is only required to be stable within one run of the program, these lines are
// for comparing snapshots taken in the same process, not for storing.
std::string Describe(const TSnapshot& snapshot) {
  std::string text;
  for (const auto& [name, bytes] : snapshot) {
    text += name + " " + std::to_string(bytes.size()) + " " +
            std::to_string(std::hash<std::string>{}(bytes)) + "\n";
  }
  return text;
}

void Reinstate(const std::string& dir, const TSnapshot& snapshot) {
  std::error_code ignored;
  // Failure to remove, for example when dir does not exist yet, is ignored. create_directories on
  // the next line still throws if the directory cannot be made.
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : snapshot) WriteFile(dir + "/" + name, bytes);
}

void TReliabilityTest::SmallTree() {
  WriteFile(Src("leia-me.txt"), "Relatório semanal\r\n" + std::string(300, 'r'));
  WriteFile(Src("vazio.txt"), "");
  std::string bytes;
  // A fixed byte pattern that does not repeat soon: i=1 gives 7919 % 251 = 138 and i=2 gives 25.
  // Each value lies in 0..250.
  for (int i = 0; i < 1500; ++i) bytes += static_cast<char>((i * 7919) % 251);
  WriteFile(Src("dados.bin"), bytes);
  WriteFile(Src("sub pasta/acção é.doc"), std::string(700, 'a') + "fim");
}

TDefinitionRecipe TReliabilityTest::WriteRecipe(const TStorage& storage) {
  TDefinitionRecipe recipe = Recipe();
  // Replaces the single section that Recipe() sets up, whose last field is 0, with one whose last
  // field is -1, so that sub pasta/ is included.
  recipe.sections = {{Src(), "*.*", "", -1}};
  recipe.options = storage.options;
  recipe.vol_sizes = storage.vol_sizes;
  recipe.recovery = storage.recovery;
  recipe.format = storage.format;
  recipe.keep.last = storage.keep_last;
  recipe.encryption = storage.encrypted;
  WriteDefinition(DefinitionFile(), recipe);
  return recipe;
}

std::string TReliabilityTest::Run(TRecordingView& view) {
  TBackupEngine engine(view);
  // The checks run in order: an exception or open failure wins, then a status other than Idle,
  // then an incomplete run. Only a run that passes all three gives "".
  if (std::string error = RunDefinitionFile(engine); !error.empty()) return error;
  if (engine.Status() != TBackupStatus::Idle) return "status not Idle";
  return engine.Completed() ? "" : "not completed";
}

std::string TReliabilityTest::MakeArchive(const TStorage& storage) {
  SmallTree();
  WriteRecipe(storage);
  return Run();
}

std::string TReliabilityTest::Run() {
  TRecordingView view;
  return Run(view);
}

std::string TReliabilityTest::Restore(const std::string& first, const std::string& target,
                                      TRestoreRecorder& view) {
  TRestoreEngine engine(view);
  try {
    // Only OpenArchive is guarded. Exceptions from SetTarget or Execute reach the caller.
    if (!engine.OpenArchive(first, rmRestore)) return "not an archive";
  } catch (const std::exception& e) {
    return std::string("not opened: ") + e.what();
  }
  engine.SetTarget(target);
  engine.Execute();
  if (engine.Status() != TRestoreStatus::Idle) return "status not Idle";
  return view.FinalStage();
}

std::string TReliabilityTest::Restore(const std::string& first, const std::string& target) {
  TRestoreRecorder view;
  return Restore(first, target, view);
}

// Example: log {10, 0, 4} gives {0, 5, 9} for the first write, nothing for the empty one, and {10,
// 12, 13} for the last. The set removes duplicates and sorts, so a 1-byte write adds one offset
// and a 2-byte write adds two.
std::vector<int64_t> WriteBoundaries(const std::vector<int64_t>& log) {
  std::set<int64_t> budgets;
  int64_t at = 0;
  for (const int64_t count : log) {
    if (count > 0) {
      budgets.insert({at, at + count / 2, at + count - 1});
    }
    at += count;
  }
  return {budgets.begin(), budgets.end()};
}

}  // namespace salvor::test
