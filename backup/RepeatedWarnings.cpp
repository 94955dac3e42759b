#include "backup/RepeatedWarnings.h"

#include <algorithm>

#include "integrity/Checksum.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

std::string DigestText(const std::string& text) {
  return DigestHex(DigestOf(text.data(), text.size()));
}

}  // namespace

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::string RepeatedWarningsFile() { return JoinPath(StateDirectory(), "warnings.ini"); }

TRepeatedWarnings::TRepeatedWarnings(const std::string& definition_file) {
  std::string path = definition_file;
  if (path.empty() || path[0] != '/') path = JoinPath(CurrentDirectory(), path);
  // A path may hold "]" or any byte: the group is named by its digest.
  group_ = "D" + DigestText(path);
}

bool TRepeatedWarnings::Check(const std::string& subject, const std::string& text) {
  const std::string digest = text.empty() ? std::string() : DigestText(text);
  seen_[subject] = digest;
  if (digest.empty()) return false;
  try {
    return TIniFile(RepeatedWarningsFile()).ReadString(group_, subject, "") != digest;
  } catch (const std::exception&) {
    return true;
  }
}

void TRepeatedWarnings::Commit() noexcept {
  if (seen_.empty()) return;
  try {
    const std::string file = RepeatedWarningsFile();
    // A memory that would not change is not written again (nor made when there is nothing to
    // remember): a run with nothing new to say touches no file for it.
    if (!FileExists(file)) {
      const bool something = std::any_of(seen_.begin(), seen_.end(),
                                         [](const auto& seen) { return !seen.second.empty(); });
      if (!something) return;
    } else {
      TIniFile stored(file);
      const bool same = std::all_of(seen_.begin(), seen_.end(), [&](const auto& seen) {
        return stored.ReadString(group_, seen.first, "") == seen.second;
      });
      if (same) return;
    }
    MakePath(DirectoryOf(file));
    TIniFile ini(file);
    for (const auto& [subject, digest] : seen_) ini.WriteString(group_, subject, digest);
    ini.Commit();
  } catch (const std::exception&) {
    // Not remembered: shown again next time.
  }
}

}  // namespace salvor
