// Puts a set of new files into place over an old set in one directory, in a way that a failure
// undoes and a killed run's successor finishes or undoes: there is always one whole set.
//
// The commit writes a journal beside the files (LABEL.~COMMIT.TMP, written under a temporary
// name, synced and renamed), renames every existing file of the old set aside
// (LABEL.~OLDn.TMP), renames each new file to its final name, syncs the directory, and only then
// deletes the old set and the journal. Files of the old set that are to be kept under a dated
// name of an earlier backup (LABEL-YYYYMMDD-HHMMSS.ZPV ...) are renamed there first, and a
// failure renames them back. The journal's format is in docs/archive-format.md.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace salvor {

struct TRename {
  std::string from;  // the new file, under its temporary name
  std::string to;    // its final name
};

class TSetCommit {
 public:
  // Files of label in dir; every name given to Run must be in dir.
  TSetCommit(std::string dir, std::string label);

  // Renames old_set's existing files aside, then each of renames into place, syncs the
  // directory and deletes what was put aside. On a failure the new files are removed and the
  // old set put back under its names; the TFileError thrown names the final name concerned.
  // kept: files of the old set (from) that are renamed to a dated name of label (to) before
  // anything else, and stay there once the commit is through; old_set's files among them are
  // not put aside.
  // check, when given, runs once the new files have their names and the directory is synced,
  // before anything old is deleted: what it throws undoes the commit as any failure does.
  void Run(const std::vector<TRename>& renames, const std::vector<std::string>& old_set,
           const std::vector<TRename>& kept = {}, const std::function<void()>& check = {});

 private:
  std::string dir_;
  std::string label_;
};

// What a commit that a killed run left (its journal in dir) became.
enum class TCommitRecovery {
  None,       // no journal, or one that a live run holds
  Finished,   // every new file had its name: the old set was removed
  Undone,     // the new files were removed and the old set put back
  Unresolved  // the journal is unreadable or the files could not be renamed: all left as found
};

// Finishes or undoes the commit of label in dir that a killed run left. Never throws.
TCommitRecovery ResolveCommit(const std::string& dir, const std::string& label);

// True when file_name (without directory) is the commit journal of label, or an old file of
// label put aside by a commit.
bool IsCommitLeftover(const std::string& file_name, const std::string& label);

}  // namespace salvor
