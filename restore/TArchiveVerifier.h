// Checks a backup without writing anything: joins its volumes where needed, walks every entry in
// catalogue order and expands it in memory, and checks the structure (magics, CatSize, total
// length, InfoPos and DataPos, names, Compressed flags, stored sizes, and that each expanded
// length equals the recorded Size), and against the archive's check file where it has one the
// digests of its volumes and of each file's content; on request it compares each file with the one on disk.
// Diskette prompts and progress go through a TRestoreView.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "restore/TRestoreView.h"

namespace salvor {

struct TVerifyReport {
  int32_t files_checked = 0;          // entries read and expanded
  int32_t volumes_checked = 0;        // volumes whose digests were checked
  std::vector<std::string> problems;  // one line each
  bool cancelled = false;             // the user cancelled at a diskette prompt or between files
  // Whether a check file of the archive was used (volumes' digests, then each file's content);
  // without one, the line saying that only the structure could be checked.
  bool checksums = false;
  std::string structure_only;
  // What the check file shows damaged, by name: the volumes whose bytes differ from it (or that
  // are missing), and the files (section path and name) whose expanded content or length
  // differs.
  std::vector<std::string> damaged_volumes, damaged_files;
  // The line among problems about the recovery file beside the archive, damaged or another
  // set's ("" when it is sound or there is none): a problem of the set, though not of its archive.
  std::string recovery_problem;

  // With a comparison: how the files on disk compare with their expanded entries, and the
  // first ten destinations of each kind that differs.
  bool compared = false;
  int32_t identical = 0, different = 0, missing = 0;
  std::vector<std::string> different_files, missing_files;
};

// The end of a comparison in one line: "Nada foi escrito: N idênticos, M diferentes, K em falta".
std::string NothingWrittenText(const TVerifyReport& report);

// The damaged volumes and files of a verification by name, the first ten of each
// ("Volumes danificados:" and "Ficheiros danificados:", one name a line); "" when none.
std::string DamagedText(const TVerifyReport& report);

// The counts of a comparison and the files listed in it, as shown at the end of a verification.
std::string ComparisonText(const TVerifyReport& report);

class TArchiveVerifier {
 public:
  explicit TArchiveVerifier(TRestoreView& view);
  TArchiveVerifier(const TArchiveVerifier&) = delete;
  TArchiveVerifier& operator=(const TArchiveVerifier&) = delete;

  // Never throws for a damaged archive: every failure becomes a problem line. With
  // compare_dirs (one directory per section of the catalogue, in order: where a restore would
  // write that section), each expanded entry is also compared with the file at its destination;
  // nothing is written either way. When the archive has a check file, each volume's digest is
  // checked first, then each expanded file's content digest; quick: the volumes only (without a
  // check file the structure is checked all the same). Files are read without following a
  // symbolic link below the section's root in compare_roots (the destination folder it was
  // placed below, "" or none for the section's own directory): a file reached only through one
  // counts as missing, a link in the file's own place as different. A recovery file beside the
  // archive is checked against its own digests, quick or not (recovery_problem).
  TVerifyReport Verify(const std::string& first_volume,
                       const std::vector<std::string>* compare_dirs = nullptr,
                       const std::vector<std::string>* compare_roots = nullptr,
                       bool quick = false);
  // Whether the entries of a 106 set that refer to an earlier set are read there (the default)
  // or only checked against their records (a new set read back: the earlier sets were read back
  // when they were written).
  void SetHeldContentsRead(bool read) { held_read_ = read; }
  // Stops after the entry being expanded (from the view's ProcessEvents()).
  void RequestCancel() { cancel_ = true; }

 private:
  // The archive's own checks (Verify, less its recovery file's).
  TVerifyReport VerifyArchive(const std::string& first_volume,
                              const std::vector<std::string>* compare_dirs,
                              const std::vector<std::string>* compare_roots, bool quick);

  TRestoreView& view_;
  bool cancel_ = false;
  bool held_read_ = true;
};

}  // namespace salvor
