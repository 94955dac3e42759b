// The changes a user makes to a tree between two backups, made from a seed so that the same seed
// on the same tree makes the same changes: some files rewritten in the middle (the size kept,
// grown or shrunk), a few renamed, a few deleted, a few new ones copied from others.
#pragma once

#include <cstdint>
#include <string>

#include "bench/BenchSupport.h"

namespace salvor::bench {

struct TTreeChanges {
  int64_t rewritten = 0;  // bytes overwritten in the middle, the size kept
  int64_t resized = 0;    // bytes put in or cut out of the middle
  int64_t renamed = 0;    // moved to a new name in the same folder
  int64_t deleted = 0;
  int64_t copied = 0;     // new files, copies of others put in another folder
  int64_t skipped = 0;    // chosen files that could not be changed
};

// Changes share (0.01 for 1 %) of the regular files below root (links are left alone), at least
// one of each kind: a tenth of them each renamed, deleted and copied, the rest rewritten or
// resized in turn. The files are chosen from the sorted list with a generator seeded by seed;
// new names carry tag (a renamed "carta.txt" becomes "carta-r6-0.txt" for tag "6", a copy of it
// "carta-c6-0.txt"), which must differ from run to run.
TTreeChanges ChangeTree(const fs::path& root, double share, unsigned seed, const std::string& tag);

}  // namespace salvor::bench
