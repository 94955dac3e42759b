/*
 * Helpers for benchmark reports: a median, the system load line, file-name slugs, column padding
 * that counts UTF-8 characters, log tails, and goal lines marked ok or FALHA.
 */
#include "bench/BenchReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace salvor::bench {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An odd count takes the middle value; {4, 1, 3, 2} sorts to 1 2 3 4 and gives (2 + 3) / 2 =
  // 2.5.
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line.empty() ? "(no /proc/loadavg)" : line;
}

std::string Slug(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  }
  return name;
}

std::string Padded(std::string text, size_t columns) {
  size_t shown = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others are counted; "÷"
  // adds one.
  for (const char c : text) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (shown < columns) text.append(columns - shown, ' ');
  return text;
}

void PrintTail(const fs::path& log, size_t lines) {
  std::ifstream in(log);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  // Starts lines before the end, or at 0 when the log is shorter.
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) {
    std::printf("      | %s\n", all[i].c_str());
  }
}

void PrintGoal(const char* what, std::optional<double> value, double goal, bool at_most,
               const char* note) {
  const char* sign = at_most ? "≤" : "≥";
  if (!value) {
    std::printf("    %s      —   goal %s %.2f   (not measured)\n", Padded(what, 38).c_str(), sign,
                goal);
    return;
  }
  const bool met = at_most ? *value <= goal : *value >= goal;
  std::printf("    %s %6.2f   goal %s %.2f   %-5s %s\n", Padded(what, 38).c_str(), *value, sign,
              goal, met ? "ok" : "FALHA", note);
}

}  // namespace salvor::bench
