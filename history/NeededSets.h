// Which kept sets the other versions of a definition need. A version that stores only what
// changed (archive version 106) refers to earlier sets for the rest of its files; such a set is
// never deleted while a version that stays refers to it, whatever the keep rule says of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/ArchiveVersions.h"

namespace salvor {

// The indexes of versions that the versions at indexes staying (and, in turn, those they need)
// need, among candidates. A version whose holder table cannot be read makes every candidate
// needed (why then says which version): nothing is deleted on a guess.
std::vector<size_t> NeededVersions(const std::vector<TArchiveVersion>& versions,
                                   const std::vector<size_t>& staying,
                                   const std::vector<size_t>& candidates, std::string* why);

// What version i refers to: the indexes of the versions it needs (in its holder table's order),
// and how many sets of that table are not among versions (missing, or not whole: not found).
struct TVersionNeeds {
  std::vector<size_t> sets;
  int32_t missing = 0;
};
TVersionNeeds NeedsOf(const std::vector<TArchiveVersion>& versions, size_t i);

// "novos: SIZE" and, when the version needs others, "; precisa de: " and their completion
// dates, or a missing set: what `versions` and the versions window show of a version.
std::string NeedsText(const std::vector<TArchiveVersion>& versions, size_t i);

}  // namespace salvor
