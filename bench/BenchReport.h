// What the benchmarks that run whole programs print with: medians, the machine's load, a tool's
// log and one ratio beside its goal.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace salvor::bench {

namespace fs = std::filesystem;

// The median of values (the mean of the two middle ones for an even count); 0 when there are none.
double Median(std::vector<double> values);
// The line of /proc/loadavg, or "(no /proc/loadavg)".
std::string LoadAverage();
// A tool's name as part of a file name: "tar|zstd -3" gives "tar-zstd--3".
std::string Slug(std::string name);
// text followed by blanks up to columns characters (UTF-8: "÷" is one character, two bytes).
std::string Padded(std::string text, size_t columns);
// The last lines of a log, indented, for a run that failed.
void PrintTail(const fs::path& log, size_t lines);
// One ratio beside its goal (ok / FALHA), with a note after it; "—" when a figure is missing.
void PrintGoal(const char* what, std::optional<double> value, double goal, bool at_most,
               const char* note = "");

}  // namespace salvor::bench
