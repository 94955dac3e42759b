/*
 * Finds the key a caption marks with a single "&", folded by FoldForSearch; SharedAccessKeys calls
 * AccessKeyOf on each caption and reports the keys that two or more captions give.
 */
#include "routines/AccessKeys.h"

#include <map>

#include "routines/SearchFold.h"

namespace salvor {

std::string AccessKeyOf(const std::string& caption) {
  // Stopping one short of the end means a trailing lone "&" gives no key.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&": a plain "&"
      continue;
    }
    // One UTF-8 character: its lead byte and the continuation bytes after it.
    size_t end = i + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    return FoldForSearch(caption.substr(i + 1, end - i - 1));
  }
  return std::string();
}

std::vector<std::string> SharedAccessKeys(const std::vector<std::string>& captions) {
  // Ordered, so lines come sorted by folded key, with each key's captions in input order.
  std::map<std::string, std::vector<std::string>> by_key;
  for (const std::string& caption : captions) {
    const std::string key = AccessKeyOf(caption);
    if (!key.empty()) by_key[key].push_back(caption);
  }
  std::vector<std::string> shared;
  for (const auto& [key, with] : by_key) {
    if (with.size() < 2) continue;
    std::string line = key + ":";
    for (size_t i = 0; i < with.size(); ++i) line += (i == 0 ? " " : " | ") + with[i];
    shared.push_back(line);
  }
  return shared;
}

}  // namespace salvor
