// Which kept sets the other versions of a definition need. A version that stores only what
// changed (archive version 106) refers to earlier sets for the rest of its files; such a set is
// never deleted while a version that stays refers to it, whatever the keep rule says of it.
#pragma once

#include <cstddef>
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

}  // namespace salvor
