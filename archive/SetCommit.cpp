// The undoable commit of a set of files and the recovery of one that a killed run left.
#include "archive/SetCommit.h"

#include <cstdio>
#include <utility>

#include "archive/DestinationTemp.h"
#include "history/HistoryNames.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

constexpr const char* kJournalHead = "SALVOR COMMIT 1";
constexpr const char* kJournalEnd = "END";
constexpr int64_t kLongestJournal = 1 << 20;

std::string JournalName(const std::string& label) { return label + ".~COMMIT.TMP"; }

std::string AsideName(const std::string& label, size_t k) {
  return label + ".~OLD" + std::to_string(k) + ".TMP";
}

// A name that the journal may hold: one file of label in the directory, nothing elsewhere.
bool IsLabelName(const std::string& name, const std::string& label) {
  return name.size() > label.size() + 1 && name.compare(0, label.size(), label) == 0 &&
         name[label.size()] == '.' && name.find(kPathSeparator) == std::string::npos &&
         name.find('\n') == std::string::npos && name.find('\t') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A dated name of an earlier backup of label: LABEL-YYYYMMDD-HHMMSS and an extension.
bool IsDatedName(const std::string& name, const std::string& label) {
  return name.find(kPathSeparator) == std::string::npos && ExtensionOf(name).size() == 3 &&
         DatedBaseTime(BaseOf(name), label).has_value();
}

// A file of a set of label: the newest (LABEL.ext) or a kept one (LABEL-YYYYMMDD-HHMMSS.ext).
bool IsSetFileName(const std::string& name, const std::string& label) {
  return IsLabelName(name, label) || IsDatedName(name, label);
}

// The commit's files by name within the directory: new (temporary, final), old (final, aside)
// and kept (final, dated).
struct TJournal {
  std::vector<std::pair<std::string, std::string>> added;
  std::vector<std::pair<std::string, std::string>> aside;
  std::vector<std::pair<std::string, std::string>> kept;
};

std::string JournalText(const TJournal& journal) {
  std::string text = std::string(kJournalHead) + "\n";
  for (const auto& [final_name, dated] : journal.kept) text += "K\t" + final_name + "\t" + dated + "\n";
  for (const auto& [from, to] : journal.added) text += "N\t" + from + "\t" + to + "\n";
  for (const auto& [final_name, aside] : journal.aside) {
    text += "O\t" + final_name + "\t" + aside + "\n";
  }
  return text + kJournalEnd + "\n";
}

// Reads a journal back; false for anything that is not a whole journal of label.
bool ParseJournal(const std::string& text, const std::string& label, TJournal& journal) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;  // every line ends, the last one included
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 3 || lines.front() != kJournalHead || lines.back() != kJournalEnd) {
    return false;
  }
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos || a != 1) return false;
    std::string first = line.substr(a + 1, b - a - 1), second = line.substr(b + 1);
    if (line[0] == 'K' && IsLabelName(first, label) && IsDatedName(second, label)) {
      journal.kept.emplace_back(std::move(first), std::move(second));
      continue;
    }
    if (!IsSetFileName(first, label) || !IsSetFileName(second, label)) return false;
    if (line[0] == 'N' && IsDestinationTemp(first, label)) {
      journal.added.emplace_back(std::move(first), std::move(second));
    } else if (line[0] == 'O' && IsCommitLeftover(second, label)) {
      journal.aside.emplace_back(std::move(first), std::move(second));
    } else {
      return false;
    }
  }
  return !journal.added.empty();
}

// Removes the new files and puts the old set back. False when an old file could not be put
// back: then the journal must stay for a later attempt.
bool Undo(const std::string& dir, const TJournal& journal, size_t added, size_t aside,
          size_t kept) {
  for (size_t i = 0; i < journal.added.size(); ++i) {
    const auto& [from, to] = journal.added[i];
    if (i < added) {
      DeleteFile(JoinPath(dir, to));
    } else {
      DeleteFile(JoinPath(dir, from));
    }
  }
  try {
    for (size_t i = aside; i-- > 0;) {
      const auto& [final_name, aside_name] = journal.aside[i];
      RenameFile(JoinPath(dir, aside_name), JoinPath(dir, final_name));
    }
    for (size_t i = kept; i-- > 0;) {
      const auto& [final_name, dated] = journal.kept[i];
      RenameFile(JoinPath(dir, dated), JoinPath(dir, final_name));
    }
    SyncDirectory(dir);
  } catch (const TSalvorError&) {
    return false;
  }
  return true;
}

void Finish(const std::string& dir, const TJournal& journal) {
  for (const auto& entry : journal.aside) DeleteFile(JoinPath(dir, entry.second));
}

// The journal's bytes, or false when it cannot be read whole.
bool ReadJournal(const std::string& name, std::string& text) {
  try {
    TByteFile file(name, TOpenMode::Read);
    const int64_t size = file.Size();
    if (size <= 0 || size > kLongestJournal) return false;
    text.assign(static_cast<size_t>(size), '\0');
    file.ReadExact(text.data(), static_cast<int32_t>(size));
    return true;
  } catch (const TSalvorError&) {
    return false;
  }
}

}  // namespace

TSetCommit::TSetCommit(std::string dir, std::string label)
    : dir_(std::move(dir)), label_(std::move(label)) {}

void TSetCommit::Run(const std::vector<TRename>& renames, const std::vector<std::string>& old_set,
                     const std::vector<TRename>& kept, const std::function<void()>& check) {
  if (renames.empty()) return;
  const std::string known = renames.front().to;  // the name a failure of the journal gives
  TJournal journal;
  for (const TRename& rename : renames) {
    const std::string from = NameOf(rename.from), to = NameOf(rename.to);
    if (!IsDestinationTemp(from, label_) || !IsSetFileName(to, label_)) {
      throw TFileError(kErrInvalidFilename, rename.to);
    }
    journal.added.emplace_back(from, to);
  }
  for (const TRename& move : kept) {
    const std::string from = NameOf(move.from), to = NameOf(move.to);
    if (!IsLabelName(from, label_) || !IsDatedName(to, label_)) {
      throw TFileError(kErrInvalidFilename, move.to);
    }
    // A dated name is never taken over: it is an earlier backup of its own.
    if (PathExists(move.to)) throw TFileError(kErrAccessDenied, move.to);
    journal.kept.emplace_back(from, to);
  }
  std::vector<std::string> old_known;
  for (const std::string& old : old_set) {
    bool moved = false;
    for (const TRename& move : kept) moved = moved || move.from == old;
    if (moved) continue;
    // A file or a link of that name; a directory is never put aside (it was refused before).
    if (!FileExists(old) && !IsSymbolicLink(old)) continue;
    if (!IsSetFileName(NameOf(old), label_)) throw TFileError(kErrInvalidFilename, old);
    journal.aside.emplace_back(NameOf(old), AsideName(label_, journal.aside.size() + 1));
    old_known.push_back(old);
  }

  // The journal: written and synced under a temporary name, then renamed to its own. Its lock
  // tells a later run that the commit is a live one.
  const std::string journal_name = JoinPath(dir_, JournalName(label_));
  // A journal that could not be resolved may stand for the only whole set: never replaced.
  if (PathExists(journal_name)) {
    throw TRefusedError(Fill(Tr("SetCommit",
                                "Uma cópia anterior de %1 ficou a meio e não pôde ser "
                                "terminada nem desfeita. Veja o ficheiro %2 e os "
                                "ficheiros %3.~OLD*.TMP na mesma pasta."),
                             known, journal_name, label_));
  }
  TFileLock journal_lock;
  try {
    TDestinationTemp temp = CreateDestinationTemp(dir_, label_);
    TTempFile written(std::move(temp.name));
    TByteFile file(written.Name(), TOpenMode::ReadWrite);
    const std::string text = JournalText(journal);
    file.Write(text.data(), static_cast<int32_t>(text.size()));
    file.Sync();
    file.Close();
    RenameFile(written.Name(), journal_name);
    written.Release();
    journal_lock = std::move(temp.lock);
    SyncDirectory(dir_);
  } catch (const TFileError& error) {
    DeleteFile(journal_name);
    throw TFileError(error.Code(), known);
  }

  size_t aside = 0, added = 0, moved = 0;
  try {
    for (; moved < kept.size(); ++moved) {
      try {
        RenameFile(kept[moved].from, kept[moved].to);
      } catch (const TFileError& error) {
        throw TFileError(error.Code(), kept[moved].from);
      }
    }
    for (; aside < journal.aside.size(); ++aside) {
      try {
        RenameFile(old_known[aside], JoinPath(dir_, journal.aside[aside].second));
      } catch (const TFileError& error) {
        throw TFileError(error.Code(), old_known[aside]);
      }
    }
    for (; added < renames.size(); ++added) {
      try {
        RenameFile(renames[added].from, renames[added].to);
      } catch (const TFileError& error) {
        throw TFileError(error.Code(), renames[added].to);
      }
    }
    try {
      SyncDirectory(dir_);
    } catch (const TFileError& error) {
      throw TFileError(error.Code(), known);
    }
    if (check) check();
  } catch (...) {
    // The journal stays when the old set could not be put back whole: the next run retries.
    if (Undo(dir_, journal, added, aside, moved)) DeleteFile(journal_name);
    throw;
  }
  Finish(dir_, journal);
  DeleteFile(journal_name);
}

TCommitRecovery ResolveCommit(const std::string& dir, const std::string& label) {
  const std::string journal_name = JoinPath(dir, JournalName(label));
  if (IsSymbolicLink(journal_name) || !FileExists(journal_name)) return TCommitRecovery::None;
  if (TFileLock::Held(journal_name)) return TCommitRecovery::None;
  std::string text;
  TJournal journal;
  if (!ReadJournal(journal_name, text) || !ParseJournal(text, label, journal)) {
    return TCommitRecovery::Unresolved;
  }
  // The new files are renamed only once the whole old set is aside: when every one of them has
  // left its temporary name, the new set is whole under the final names.
  size_t added = 0;
  for (const auto& entry : journal.added) {
    if (!PathExists(JoinPath(dir, entry.first))) ++added;
  }
  if (added == journal.added.size()) {
    try {
      SyncDirectory(dir);
    } catch (const TSalvorError&) {
      return TCommitRecovery::Unresolved;
    }
    Finish(dir, journal);
    DeleteFile(journal_name);
    return TCommitRecovery::Finished;
  }
  // Otherwise the new files that took their names go, and every old file aside comes back. A
  // new file still under its temporary name is removed the same way.
  TJournal undo = journal;
  undo.added.clear();
  for (const auto& entry : journal.added) {
    if (!PathExists(JoinPath(dir, entry.first))) undo.added.push_back(entry);
  }
  const size_t placed = undo.added.size();
  for (const auto& entry : journal.added) {
    if (PathExists(JoinPath(dir, entry.first))) undo.added.push_back(entry);
  }
  TJournal present = undo;
  present.aside.clear();
  present.kept.clear();
  for (const auto& entry : journal.aside) {
    if (PathExists(JoinPath(dir, entry.second))) present.aside.push_back(entry);
  }
  for (const auto& entry : journal.kept) {
    if (PathExists(JoinPath(dir, entry.second))) present.kept.push_back(entry);
  }
  if (!Undo(dir, present, placed, present.aside.size(), present.kept.size())) {
    return TCommitRecovery::Unresolved;
  }
  DeleteFile(journal_name);
  return TCommitRecovery::Undone;
}

bool IsCommitLeftover(const std::string& file_name, const std::string& label) {
  if (file_name == JournalName(label)) return true;
  const std::string head = label + ".~OLD", tail = ".TMP";
  if (file_name.size() <= head.size() + tail.size() || file_name.size() > head.size() + tail.size() + 4) {
    return false;
  }
  if (file_name.compare(0, head.size(), head) != 0 ||
      file_name.compare(file_name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  for (size_t i = head.size(); i < file_name.size() - tail.size(); ++i) {
    if (file_name[i] < '0' || file_name[i] > '9') return false;
  }
  return true;
}

}  // namespace salvor
