// Helpers of the backup tests: a view that records the engine's calls and answers its questions
// from a script, a fixture with its own source, destination and temporary directories, and a
// reader that takes an archive stream apart field by field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "backup/TBackupEngine.h"
#include "backup/TBackupView.h"
#include "definitions/Backunit.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {

// Records every call of the engine as one text ("Stage Terminado", "Done 1 3", ...).
class TRecordingView : public TBackupView {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> stages;
  std::vector<std::string> prompts;  // AskDiskette texts
  std::vector<std::string> errors;   // ShowError texts
  std::vector<std::string> warnings;  // AddWarning texts
  std::vector<int32_t> total_progress;
  std::deque<bool> diskette_answers;  // answers of AskDiskette; OK when empty
  std::deque<bool> confirm_answers;   // answers of ConfirmCancel; Yes when empty
  bool format = false;
  bool details = true;
  std::vector<std::vector<std::string>> missing_asked;  // ConfirmMissingSections paths
  bool missing_answer = false;                          // its answer ("Não", as a window's default)
  int32_t process_events = 0;

  std::function<void(const std::string&)> on_ask;
  std::function<void(const std::string&)> on_error;
  std::function<void(const std::string&)> on_current_file;
  std::function<void()> on_process_events;
  std::function<void(const TMyBackup&)> on_show;

  void SetRunning(bool on) override;
  void SetGroupText(const std::string& text) override;
  void SetStage(const std::string& text) override;
  void SetCurrentFile(const std::string& name) override;
  void SetFileProgress(int32_t percent) override;
  void SetTotalProgress(int32_t percent) override;
  void SetSectionCounter(int32_t i, int32_t n) override;
  void SetSectionState(int32_t i, int32_t state) override;
  void SetSectionDone(int32_t i, int32_t count) override;
  void ShowDefinition(const TMyBackup& definition) override;
  bool DetailsShown() override { return details; }
  bool FormatWanted() override { return format; }
  bool AskDiskette(const std::string& text) override;
  bool ConfirmCancel() override;
  void ShowError(const std::string& text) override;
  void ProcessEvents() override;
  bool ConfirmMissingSections(const std::vector<std::string>& paths) override;
  void ShowArchiveVersion(const TArchiveChoice& choice) override {
    versions.push_back(std::to_string(choice.version) +
                       (choice.reason.empty() ? "" : " " + choice.reason));
    choices.push_back(choice);
  }
  std::vector<std::string> versions;  // "102", "103 " + reason
  std::vector<TArchiveChoice> choices;
  void AddWarning(const std::string& text) override;
  void ShowSummary(const std::string& text) override { summaries.push_back(text); }
  std::vector<std::string> summaries;  // ShowSummary texts

  bool Called(const std::string& call) const;
};

// One section definition of a test definition.
struct TSectionSpec {
  std::string path;
  std::string include = "*.*";
  std::string exclude;
  int32_t recurse = 0;
};

// The fields of a test definition.
struct TDefinitionRecipe {
  std::string title = "Teste";
  std::string author = "Autor";
  std::string notes;
  std::string label = "COPIA";
  std::string destination;
  int32_t options = 6;
  int32_t vol_sizes = 1440;
  double date = 37622;
  std::vector<TSectionSpec> sections;
  // The walk's keys, the same for every section.
  int32_t hidden = 0;
  std::string skip_dirs;
  TKeepRule keep;  // no history unless set
  std::string format = "auto";  // [Info] Format
  std::string compression = "normal";  // [Info] Compression
  int32_t recovery = 0;  // [Info] Recovery: no recovery file unless set
  int32_t full_every = 0;  // [Info] FullEvery
  bool encryption = false;  // [Info] Encryption
};

// Writes a definition file through the model's own Save.
void WriteDefinition(const std::string& file, const TDefinitionRecipe& recipe);
// The "LastDate" text of a definition file ("" when the key is missing).
std::string LastDateText(const std::string& file);

struct TParsedFile {
  int64_t record_offset = 0;
  int32_t volume = 0, info_pos = 0, data_pos = 0, size = 0, time = 0, attr = 0, stored = 0;
  uint8_t compressed = 0;
  std::string name;
};

struct TParsedSection {
  int64_t record_offset = 0;
  std::string path, include, exclude;
  int32_t parent_index = 0;
  int32_t file_count = 0;
  std::vector<TParsedFile> files;
};

struct TParsedEntry {
  int64_t offset = 0;
  std::string name;
  uint8_t compressed = 0;
  int32_t stored = 0;
  std::string bytes;
};

struct TParsedArchive {
  std::string magic, label_field;
  int32_t volume_count = 0, cat_size = 0, total_length = 0;
  std::string title, author, notes;
  double date = 0;
  int32_t options = 0, vol_sizes = 0, section_count = 0;
  int64_t header_size = 0;
  std::vector<TParsedSection> sections;
  std::string middle_magic, closing_magic;
  std::vector<TParsedEntry> entries;
  int64_t catalogue_end = 0;  // where the catalogue really ended
};

// Takes a whole archive stream apart; throws std::runtime_error where it does not hold together.
TParsedArchive ParseArchive(const std::string& bytes);
// The bytes that an LZSS stream expands to.
std::string Expand(const std::string& stored);
// The names of a directory that look like temporary files ("*.TMP").
std::vector<std::string> TempFilesIn(const std::string& dir);

// A fresh directory below base, removed with its contents; Made() is false when base has no room
// for one.
class TTempDirIn {
 public:
  explicit TTempDirIn(const std::string& base);
  ~TTempDirIn();
  TTempDirIn(const TTempDirIn&) = delete;
  TTempDirIn& operator=(const TTempDirIn&) = delete;
  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A fixture with a root directory holding src/, out/ and tmp/ ($TMPDIR during the test) and a
// definition file; resets the fault plan and the environment afterwards.
class TBackupTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Src(const std::string& relative = "") const;
  // The XDG state folder the tests give the program.
  std::string State(const std::string& relative = "") const;
  std::string Out(const std::string& relative = "") const;
  std::string Tmp() const { return root_ / "tmp"; }
  std::string DefinitionFile() const { return root_ / "def.zdf"; }
  // A definition of one section over src/ into out/ with label COPIA.
  TDefinitionRecipe Recipe() const;
  // Writes the definition and runs it once; returns the exception text, "" when none.
  std::string Backup(const TDefinitionRecipe& recipe, TRecordingView& view);
  // As Backup, with a view that is not looked at.
  std::string Backup(const TDefinitionRecipe& recipe);
  // Opens DefinitionFile() as it is in engine and runs it; returns the exception text, "" when
  // none, "not opened" when the open failed.
  std::string RunDefinitionFile(TBackupEngine& engine);
  // Every temporary file left in tmp/ or out/.
  std::vector<std::string> Leftovers() const;

  TTempDir root_;
  // Compression jobs of the runs that Backup and RunDefinitionFile make (0: one per core). Tests
  // that change a file when the view names it set 1: no job then reads ahead of the view.
  int32_t jobs_ = 0;

 private:
  std::string old_tmpdir_;
  std::string old_state_;  // XDG_STATE_HOME before the test ("" when unset)
  bool had_tmpdir_ = false;
};

}  // namespace salvor::test
