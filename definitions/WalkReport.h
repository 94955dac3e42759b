// The lines a run's report gives about what the walk of the directories did not enter.
// Texts are UTF-8; no Qt.
#pragma once

#include <string>
#include <vector>

namespace salvor {

// "3 pastas ocultas não entradas: .config, .local, .ssh" for the paths of the hidden directories
// a build did not enter: their count and their names (without directory), each name once, in the
// order given, the first kNamedHidden of them and then "…"; "" when there are none.
std::string HiddenNotEnteredLine(const std::vector<std::string>& paths);

constexpr size_t kNamedHidden = 12;

}  // namespace salvor
