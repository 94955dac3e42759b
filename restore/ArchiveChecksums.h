// The checks of an archive against its check file (integrity/CheckFile.h), shared by a
// verification and a restore: the volumes' digests, and each expanded file's content digest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "integrity/CheckFile.h"
#include "integrity/VolumeDigests.h"

namespace salvor {

// The check file of an archive as a verification or a restore uses it.
struct TArchiveChecksums {
  bool present = false;  // a check file of this archive was found and read
  std::string why;       // without one: why not ("" when there is none at all)
  TCheckData data;
  std::string file;      // where it was found
  bool catalogue_agrees = true;  // the catalogue's digest is the recorded one
  std::string note;  // without one: a state-folder copy of the label that might be this set's
  // An encrypted set: its check file holds the volumes' digests only (the entries' names and
  // digests would be in the clear); the tag of every chunk checks the bytes instead.
  bool sealed = false;

  // Looks for the check file of first_volume (beside it, then for a diskette set in the state
  // folder), matched to the archive by its identity (FindCheckFile).
  static TArchiveChecksums Find(const std::string& first_volume);

  // The content digest recorded for entry number index (0-based, in catalogue order) of
  // section, named name; nullptr when the check file has none for it.
  const TDigest* Content(size_t index, int32_t section, const std::string& name) const;
};

// The problem line of a file whose expanded content differs from its recorded digest.
std::string ContentMismatchText(const std::string& where);
// A verification's line for a catalogue whose digest differs from the check file's.
std::string CatalogueMismatchText(const std::string& first_volume, const std::string& check_file);
// What a verification says when there is no check file to use; note (FindCheckFile's) is said
// with it.
std::string StructureOnlyText(const std::string& note = "");

}  // namespace salvor
