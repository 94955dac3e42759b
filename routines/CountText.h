// Counts in words: "1 ficheiro", "2 ficheiros", "1,234 ficheiros". Every text that says how many
// of something there are goes through here, so that one never reads "1 ficheiros", and every
// number shown to the user has its thousands grouped the same way: with ",", whatever the
// regional settings, as the browser's sizes are written. Texts are UTF-8; no Qt (the windows
// convert with ToQt).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace salvor {

// Digits of a whole number, thousands grouped by "," ("1,234,567"); a negative number keeps its
// sign.
std::string GroupedCount(int64_t value);

// A quantity given in tenths, written with one decimal: the whole part grouped as GroupedCount
// groups it and the decimal after "." (12345 gives "1,234.5"), so that a grouping "," is never
// read as a decimal mark. A negative quantity keeps its sign.
std::string TenthsText(int64_t tenths);

// The count and the word that agrees with it: one when count is 1, many otherwise (0 included,
// as Portuguese says "0 ficheiros"). one and many may hold several words ("ficheiro verificado",
// "ficheiros verificados").
std::string CountText(int64_t count, std::string_view one, std::string_view many);

}  // namespace salvor
