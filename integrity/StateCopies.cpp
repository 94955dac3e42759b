/*
 * Names, finds and trims the per-set copies kept under the user's state folder. SetBaseName and
 * StateFolder build every name. TaggedCopies lists the folder and keeps only names of the exact
 * shape base-tag.extension; StateCopiesOf returns those as full paths, and PruneStateCopies sorts
 * them and deletes the ones past the kept count.
 */
#include "integrity/StateCopies.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/DirSearch.h"
#include "platform/FileSystem.h"

namespace salvor {

namespace {

constexpr size_t kTagDigits = 16;

bool IsTag(std::string_view text) {
  // Sixteen lowercase hexadecimal digits only; a name with uppercase digits is not taken as a
  // copy.
  return text.size() == kTagDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::string SetBaseName(const std::string& first_volume) {
  std::string name = NameOf(first_volume);
  // Names of four characters or fewer stay whole, so ".zpv" alone is not stripped to nothing.
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".ZPV") name.resize(name.size() - 4);
  }
  return name;
}

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative or empty XDG_STATE_HOME is ignored, as the XDG base directory rules treat such
  // paths as invalid.
  const std::string root = state != nullptr && state[0] == '/'
                               ? std::string(state)
                               : JoinPath(HomeDirectory(), ".local/state");
  return JoinPath(root, "salvor");
}

std::string StateCopyName(const std::string& first_volume, const TArchiveIdentity& identity,
                          std::string_view extension) {
  return JoinPath(StateFolder(), SetBaseName(first_volume) + "-" + IdentityTag(identity) + "." +
                                     std::string(extension));
}

std::string UntaggedStateCopyName(const std::string& first_volume, std::string_view extension) {
  return JoinPath(StateFolder(), SetBaseName(first_volume) + "." + std::string(extension));
}

namespace {

// The search entries of the tagged copies with extension of first_volume's base.
std::vector<TSearchEntry> TaggedCopies(const std::string& first_volume,
                                       std::string_view extension) {
  const std::string base = SetBaseName(first_volume) + "-";
  const std::string end = "." + std::string(extension);
  std::vector<TSearchEntry> copies;
  try {
    for (TSearchEntry& entry : FindEntries(JoinPath(StateFolder(), "*"), false)) {
      const std::string& name = entry.Name;
      // The length is checked first: the base with its dash, sixteen digits and ".EXT". Example:
      // base "C-" with ".ZPR" needs 22 characters.
      if (name.size() != base.size() + kTagDigits + end.size()) continue;
      if (name.compare(0, base.size(), base) != 0) continue;
      if (name.compare(name.size() - end.size(), end.size(), end) != 0) continue;
      if (!IsTag(std::string_view(name).substr(base.size(), kTagDigits))) continue;
      copies.push_back(std::move(entry));
    }
  } catch (const std::exception&) {
    // A folder that cannot be listed yields no copies rather than an error.
    copies.clear();
  }
  return copies;
}

}  // namespace

std::vector<std::string> StateCopiesOf(const std::string& first_volume,
                                       std::string_view extension) {
  std::vector<std::string> names;
  for (const TSearchEntry& entry : TaggedCopies(first_volume, extension)) {
    names.push_back(JoinPath(StateFolder(), entry.Name));
  }
  return names;
}

void PruneStateCopies(const std::string& first_volume, std::string_view extension,
                      const std::string& just_written) {
  std::vector<TSearchEntry> copies = TaggedCopies(first_volume, extension);
  // With eight copies or fewer there is nothing to delete.
  if (copies.size() <= static_cast<size_t>(kStateCopiesKept)) return;
  const std::string first = NameOf(just_written);
  // just_written sorts first so it is always kept; the rest go newest first by UtcTime, with ties
  // broken by name for a fixed order.
  std::sort(copies.begin(), copies.end(), [&first](const TSearchEntry& a, const TSearchEntry& b) {
    if ((a.Name == first) != (b.Name == first)) return a.Name == first;
    return a.UtcTime != b.UtcTime ? a.UtcTime > b.UtcTime : a.Name < b.Name;
  });
  for (size_t i = kStateCopiesKept; i < copies.size(); ++i) {
    DeleteFile(JoinPath(StateFolder(), copies[i].Name));
  }
}

}  // namespace salvor
