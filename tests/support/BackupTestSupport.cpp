/*
 * Test support for the backup engine. TRecordingView logs each view callback as a text line in
 * calls, keeps typed copies of stages, prompts, errors and warnings, and answers questions from
 * queues or hooks set by the test. WriteDefinition turns a TDefinitionRecipe into a saved
 * TMyBackup file, and ParseArchive reads a whole single-file archive through a bounds-checked
 * cursor: first the header, then the catalogue, then the data entries from cat_size on.
 * TBackupTest::SetUp points TMPDIR and XDG_STATE_HOME at per-test directories and clears the fault
 * plan; TearDown restores both variables. Backup and RunDefinitionFile turn failures into returned
 * text.
 */
#include "tests/support/BackupTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "compression/LZSS32.h"
#include "platform/FaultSeam.h"
#include "platform/IniFile.h"
#include "tests/support/LzssTestStreams.h"

namespace salvor::test {

// --- TRecordingView -------------------------------------------------------------------------

void TRecordingView::SetRunning(bool on) { calls.push_back(on ? "Running on" : "Running off"); }

void TRecordingView::SetGroupText(const std::string& text) { calls.push_back("Group " + text); }

// stages holds only the stage texts, so a test can check view.stages.back() without scanning
// calls.
void TRecordingView::SetStage(const std::string& text) {
  calls.push_back("Stage " + text);
  stages.push_back(text);
}

// The hook runs after the call is logged, so a handler that inspects calls sees this file already
// recorded.
void TRecordingView::SetCurrentFile(const std::string& name) {
  calls.push_back("File " + name);
  if (on_current_file) on_current_file(name);
}

void TRecordingView::SetFileProgress(int32_t percent) {
  calls.push_back("FileProgress " + std::to_string(percent));
}

void TRecordingView::SetTotalProgress(int32_t percent) {
  calls.push_back("TotalProgress " + std::to_string(percent));
  total_progress.push_back(percent);
}

void TRecordingView::SetSectionCounter(int32_t i, int32_t n) {
  calls.push_back("Counter " + std::to_string(i) + " de " + std::to_string(n));
}

void TRecordingView::SetSectionState(int32_t i, int32_t state) {
  calls.push_back("State " + std::to_string(i) + " " + std::to_string(state));
}

void TRecordingView::SetSectionDone(int32_t i, int32_t count) {
  calls.push_back("Done " + std::to_string(i) + " " + std::to_string(count));
}

void TRecordingView::ShowDefinition(const TMyBackup& definition) {
  calls.push_back("Show " + std::to_string(definition.SectionCount()));
  if (on_show) on_show(definition);
}

// on_ask runs before the answer is chosen, so a test can change diskettes inside it. With an empty
// queue every prompt is answered true; otherwise answers are used in order, one per prompt.
bool TRecordingView::AskDiskette(const std::string& text) {
  calls.push_back("Ask " + text);
  prompts.push_back(text);
  if (on_ask) on_ask(text);
  if (diskette_answers.empty()) return true;
  const bool answer = diskette_answers.front();
  diskette_answers.pop_front();
  return answer;
}

// Like AskDiskette, an empty queue answers true.
bool TRecordingView::ConfirmCancel() {
  calls.push_back("ConfirmCancel");
  if (confirm_answers.empty()) return true;
  const bool answer = confirm_answers.front();
  confirm_answers.pop_front();
  return answer;
}

// Every call gives the same missing_answer; each list of paths is kept in the order it was asked.
bool TRecordingView::ConfirmMissingSections(const std::vector<std::string>& paths) {
  calls.push_back("ConfirmMissingSections");
  missing_asked.push_back(paths);
  return missing_answer;
}

void TRecordingView::ShowError(const std::string& text) {
  calls.push_back("Error " + text);
  errors.push_back(text);
  if (on_error) on_error(text);
}

// Counted but not added to calls, so the many event pumps do not flood the call log.
void TRecordingView::ProcessEvents() {
  ++process_events;
  if (on_process_events) on_process_events();
}

void TRecordingView::AddWarning(const std::string& text) {
  calls.push_back("Warning " + text);
  warnings.push_back(text);
}

// Matches a whole logged line exactly, for example "Stage Erro!", not a prefix.
bool TRecordingView::Called(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// --- Definitions ----------------------------------------------------------------------------

void WriteDefinition(const std::string& file, const TDefinitionRecipe& recipe) {
  // hidden and skip_dirs are recipe-wide: the loop below copies them into every section.
  TMyBackup definition;
  definition.Title = recipe.title;
  definition.Author = recipe.author;
  definition.Notes = recipe.notes;
  definition.Label = recipe.label;
  definition.Destination = recipe.destination;
  definition.Options = recipe.options;
  definition.VolSizes = recipe.vol_sizes;
  definition.Date = recipe.date;
  definition.Keep = recipe.keep;
  definition.Format = recipe.format;
  definition.Compression = recipe.compression;
  definition.Recovery = recipe.recovery;
  definition.FullEvery = recipe.full_every;
  definition.Encryption = recipe.encryption;
  for (const auto& s : recipe.sections) {
    TSecDefinition d;
    d.Path = s.path;
    d.Include = s.include;
    d.Exclude = s.exclude;
    d.Recurse = s.recurse;
    d.Hidden = recipe.hidden;
    d.SkipDirs = recipe.skip_dirs;
    definition.Definitions.Add(d);
  }
  definition.Save(file);
}

// A definition that has no LastDate key yet reads as "".
std::string LastDateText(const std::string& file) {
  return TIniFile(file).ReadString("Info", "LastDate", "");
}

// --- Archive reader -------------------------------------------------------------------------

namespace {

// Holds a reference to the bytes, so the string must outlive the cursor. ParseArchive's two
// cursors live only within the call.
class TCursor {
 public:
  TCursor(const std::string& bytes, int64_t at) : bytes_(bytes), at_(at) {}
  int64_t At() const { return at_; }
  std::string Bytes(int64_t n) {
    // A negative n or a read past the end throws, naming the offset reached, so a truncated
    // archive fails with its position instead of reading out of range.
    if (n < 0 || at_ + n > static_cast<int64_t>(bytes_.size())) {
      throw std::runtime_error("archive ends at " + std::to_string(at_) + " while " +
                               std::to_string(n) + " more bytes were expected");
    }
    std::string out = bytes_.substr(static_cast<size_t>(at_), static_cast<size_t>(n));
    at_ += n;
    return out;
  }
  uint8_t Byte() { return static_cast<uint8_t>(Bytes(1)[0]); }
  int32_t Int32() { return ReadInt32At(Bytes(4), 0); }
  // A length byte, then that many bytes (0 to 255).
  std::string Short() { return Bytes(Byte()); }
  double Double() {
    const std::string raw = Bytes(8);
    uint64_t bits = 0;
    // Little-endian: raw[7] becomes the top byte. For example, bytes 00 00 00 00 00 00 F0 3F give
    // the bits of 1.0.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(raw[i]);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  const std::string& bytes_;
  int64_t at_;
};

}  // namespace

// Any read past the end throws std::runtime_error, and so does a byte left after the closing
// magic, so a parse succeeds only on an archive read to its last byte.
TParsedArchive ParseArchive(const std::string& bytes) {
  TParsedArchive a;
  TCursor c(bytes, 0);
  a.magic = c.Bytes(8);
  a.label_field = c.Bytes(8);
  a.volume_count = c.Int32();
  a.cat_size = c.Int32();
  a.total_length = c.Int32();
  a.title = c.Short();
  a.author = c.Short();
  a.date = c.Double();
  a.notes = c.Short();
  a.options = c.Int32();
  a.vol_sizes = c.Int32();
  a.section_count = c.Int32();
  // The offset where the fixed header ends and the first section record starts.
  a.header_size = c.At();
  for (int32_t i = 0; i < a.section_count; ++i) {
    TParsedSection s;
    s.record_offset = c.At();
    s.path = c.Short();
    s.include = c.Short();
    s.exclude = c.Short();
    s.parent_index = c.Int32();
    s.file_count = c.Int32();
    for (int32_t j = 0; j < s.file_count; ++j) {
      TParsedFile f;
      f.record_offset = c.At();
      f.volume = c.Int32();
      f.info_pos = c.Int32();
      f.data_pos = c.Int32();
      f.size = c.Int32();
      f.time = c.Int32();
      f.attr = c.Int32();
      f.stored = c.Int32();
      f.compressed = c.Byte();
      f.name = c.Short();
      s.files.push_back(f);
    }
    a.sections.push_back(s);
  }
  a.catalogue_end = c.At();
  // The data area is read from cat_size, not from catalogue_end, so bytes between the two are
  // skipped unchecked.
  TCursor d(bytes, a.cat_size);
  a.middle_magic = d.Bytes(8);
  for (const auto& s : a.sections) {
    // Entries are expected one per catalogue file, in catalogue order. Their names are read but
    // not matched against the catalogue.
    for (size_t j = 0; j < s.files.size(); ++j) {
      TParsedEntry e;
      e.offset = d.At();
      e.name = d.Short();
      e.compressed = d.Byte();
      e.stored = d.Int32();
      e.bytes = d.Bytes(e.stored);
      a.entries.push_back(e);
    }
  }
  a.closing_magic = d.Bytes(8);
  if (d.At() != static_cast<int64_t>(bytes.size())) {
    throw std::runtime_error("bytes after the closing magic");
  }
  return a;
}

// Startup and shutdown bracket each call, so callers need no LZSS setup of their own.
std::string Expand(const std::string& stored) {
  LzssStartup();
  std::string out = lzss::test::Expand(stored);
  LzssShutdown();
  return out;
}

std::vector<std::string> TempFilesIn(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& name : ListDir(dir)) {
    // The suffix must be exactly ".TMP" in upper case; names shorter than four characters are
    // skipped.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".TMP") == 0) found.push_back(name);
  }
  return found;
}

TTempDirIn::TTempDirIn(const std::string& base) {
  std::string pattern = base + "/salvor-test-XXXXXX";
  // mkdtemp fills in the X characters in place. On failure path_ stays empty and the destructor
  // removes nothing.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TTempDirIn::~TTempDirIn() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// --- Fixture --------------------------------------------------------------------------------

void TBackupTest::SetUp() {
  // Clears any fault plan a previous test left, so that it cannot fire in this one.
  FaultPlan() = {};
  const char* tmpdir = std::getenv("TMPDIR");
  had_tmpdir_ = tmpdir != nullptr;
  if (had_tmpdir_) old_tmpdir_ = tmpdir;
  // Both directories exist before TMPDIR points at Tmp().
  std::filesystem::create_directories(Tmp());
  std::filesystem::create_directories(Src());
  ::setenv("TMPDIR", Tmp().c_str(), 1);
  // The copies of diskette sets' check files go here, never to the user's own state folder.
  const char* state = std::getenv("XDG_STATE_HOME");
  // An unset variable and an empty one are both kept as "", so TearDown leaves either one unset.
  old_state_ = state != nullptr ? state : "";
  ::setenv("XDG_STATE_HOME", State().c_str(), 1);
}

void TBackupTest::TearDown() {
  // SALVOR_DRIVE_A is also unset here, so a test that sets it does not leak it into the next one.
  FaultPlan() = {};
  if (had_tmpdir_) {
    ::setenv("TMPDIR", old_tmpdir_.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ::unsetenv("SALVOR_DRIVE_A");
  if (old_state_.empty()) {
    ::unsetenv("XDG_STATE_HOME");
  } else {
    ::setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
  }
}

std::string TBackupTest::State(const std::string& relative) const {
  return relative.empty() ? root_ / "state" : root_ / ("state/" + relative);
}

std::string TBackupTest::Src(const std::string& relative) const {
  return relative.empty() ? root_ / "src" : root_ / ("src/" + relative);
}

std::string TBackupTest::Out(const std::string& relative) const {
  return relative.empty() ? root_ / "out" : root_ / ("out/" + relative);
}

// By default a backup has one section over src/ with "*.*", its last field set to 0, into out/.
TDefinitionRecipe TBackupTest::Recipe() const {
  TDefinitionRecipe recipe;
  recipe.destination = Out();
  recipe.sections.push_back({Src(), "*.*", "", 0});
  return recipe;
}

std::string TBackupTest::Backup(const TDefinitionRecipe& recipe, TRecordingView& view) {
  WriteDefinition(DefinitionFile(), recipe);
  TBackupEngine engine(view);
  return RunDefinitionFile(engine);
}

// Returns "not opened" when Open fails, the what() text of any std::exception from Run, or "" on
// success. jobs_ must be set before Run.
std::string TBackupTest::RunDefinitionFile(TBackupEngine& engine) {
  if (!engine.Open(DefinitionFile())) return "not opened";
  engine.SetJobs(jobs_);
  try {
    engine.Run();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::string TBackupTest::Backup(const TDefinitionRecipe& recipe) {
  TRecordingView view;
  return Backup(recipe, view);
}

// Returns full paths: every entry of Tmp(), but only those entries of Out() whose names contain
// ".TMP".
std::vector<std::string> TBackupTest::Leftovers() const {
  std::vector<std::string> found;
  for (const auto& dir : {Tmp(), Out()}) {
    for (const auto& name : ListDir(dir)) {
      if (dir == Tmp() || name.find(".TMP") != std::string::npos) {
        found.push_back(dir + "/" + name);
      }
    }
  }
  return found;
}

}  // namespace salvor::test
