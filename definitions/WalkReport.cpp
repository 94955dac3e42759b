// The report lines about directories not entered.
#include "definitions/WalkReport.h"

#include <unordered_set>

#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "routines/Translate.h"

namespace salvor {

std::string HiddenNotEnteredLine(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::string();
  std::string names;
  std::unordered_set<std::string> named;
  for (const std::string& path : paths) {
    const std::string name = NameOf(path);
    // A repeated name is skipped but still counted in the total, so "/a/.git" and "/b/.git" give
    // "2 pastas ocultas não entradas: .git".
    if (!named.insert(name).second) continue;
    // The name that would be the 13th distinct one is replaced by ", …", which ends the list.
    if (named.size() > kNamedHidden) {
      names += ", …";
      break;
    }
    names += (names.empty() ? "" : ", ") + name;
  }
  return CountText(static_cast<int64_t>(paths.size()),
                   Tr("WalkReport", "pasta oculta não entrada: "),
                   Tr("WalkReport", "pastas ocultas não entradas: ")) +
         names;
}

}  // namespace salvor
