// Reading a hard-disk set back against its check file before other sets are deleted on its
// strength: the check file must belong to the archive and agree with its catalogue, and every
// volume must have the length and digest the check file records (what `salvor-cli verify
// --quick` checks).
#pragma once

#include <string>

namespace salvor {

// "" when the set whose first volume is first_volume reads back as its check file says, or when
// it has no check file at all (a set made before check files: its structure, which the listing
// checks, is all there is to judge); otherwise the first problem found, in the chosen language.
std::string CheckFileProblem(const std::string& first_volume);

}  // namespace salvor
