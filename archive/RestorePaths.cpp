// Names and section paths of restored files.
#include "archive/RestorePaths.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

namespace salvor {

namespace {

bool HasDrivePrefix(const std::string& text) {
  // The cast to unsigned char keeps bytes above 127 from reaching isalpha as negative values.
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

bool IsSeparator(char c, bool windows) { return c == '/' || (windows && c == '\\'); }

// Separators yield empty components: "/a//b" gives "", "a", "", "b", and a trailing separator adds
// a final "". There is always at least one component. NUL bytes are dropped from the text.
std::vector<std::string> Components(const std::string& path, bool windows) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (IsSeparator(c, windows)) {
      parts.push_back(current);
      current.clear();
    } else if (c != '\0') {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

// The components of a recorded path as PlaceBelow keeps them.
std::vector<std::string> KeptComponents(const std::string& recorded, bool windows) {
  std::vector<std::string> kept;
  for (std::string part : Components(recorded, windows)) {
    // Only a bare two-character drive while nothing is kept loses its colon; "C:x" stays a
    // component as it is.
    if (windows && kept.empty() && HasDrivePrefix(part) && part.size() == 2) part.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." at the top is dropped, so the result never climbs above the directory it is placed
      // below: "C:\x\..\..\y" keeps only "y".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  return kept;
}

}  // namespace

bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (HasDrivePrefix(name)) return false;
  // The explicit length puts the NUL byte into the set of characters; built from the literal
  // alone, the string would end at it.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool IsSafePosixName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool IsWindowsPath(const std::string& path) {
  return HasDrivePrefix(path) || path.find('\\') != std::string::npos;
}

bool IsUsableSectionPath(const std::string& path) {
  return !IsWindowsPath(path) && path.find('\0') == std::string::npos;
}

bool DestinationOf(const std::string& section_path, const std::string& name, std::string& dest) {
  if (!IsSafeEntryName(name) || !IsUsableSectionPath(section_path)) return false;
  // An empty section path is taken as the root.
  dest = JoinPath(section_path.empty() ? "/" : section_path, name);
  return true;
}

std::string PlaceBelow(const std::string& dir, const std::string& recorded) {
  return PlaceBelow(dir, recorded, IsWindowsPath(recorded));
}

std::string PlaceBelow(const std::string& dir, const std::string& recorded, bool windows) {
  const std::vector<std::string> kept = KeptComponents(recorded, windows);
  std::string result = dir;
  while (result.size() > 1 && result.back() == kPathSeparator) result.pop_back();
  for (const auto& part : kept) result = JoinPath(result, part);
  return result;
}

std::vector<std::string> IntoFolderPaths(const std::string& dir,
                                         const std::vector<std::string>& recorded,
                                         const std::vector<bool>& windows) {
  const size_t n = recorded.size();
  auto is_windows = [&windows](size_t i) { return i < windows.size() && windows[i]; };
  // True when recorded[i] lies at or below recorded[j]; the pair is read as Windows paths if
  // either one is.
  auto below = [&](size_t i, size_t j, std::string& rest) {
    return PathBelow(recorded[i], recorded[j], rest, is_windows(i) || is_windows(j));
  };
  // The outermost section holding each one: a section is its own when no other holds it (of two
  // equal paths the first holds the second).
  std::vector<size_t> holder(n);
  for (size_t i = 0; i < n; ++i) {
    holder[i] = i;
    std::string rest;
    for (size_t j = 0; j < n; ++j) {
      if (j == i || !below(i, j, rest)) continue;
      std::string back;
      // Equal paths hold each other, so only the earlier of two equal paths may hold the later
      // one; otherwise each would take the other.
      const bool same = below(j, i, back);
      if (!same || j < i) {
        // A later holder replaces the current one only when the current one lies below it, so the
        // outermost holder found so far is kept.
        if (holder[i] == i || below(holder[i], j, back)) holder[i] = j;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    while (holder[holder[i]] != holder[i]) holder[i] = holder[holder[i]];
  }
  std::vector<std::string> folder(n), taken, result(n);
  for (size_t i = 0; i < n; ++i) {
    if (holder[i] != i) continue;
    const std::vector<std::string> kept = KeptComponents(recorded[i], is_windows(i));
    const std::string name = kept.empty() ? "raiz" : kept.back();
    std::string unique = name;
    // Outermost sections sharing a last component get numbered names in order: "/x/data" and
    // "/y/data" become "data" and "data (2)".
    for (int k = 2; std::find(taken.begin(), taken.end(), unique) != taken.end(); ++k)
      unique = name + " (" + std::to_string(k) + ")";
    taken.push_back(unique);
    // windows is false because unique is a single kept component and must not be split again.
    folder[i] = PlaceBelow(dir, unique, false);
  }
  for (size_t i = 0; i < n; ++i) {
    std::string rest;
    // rest is recorded[i] below its outermost section; going through PlaceBelow again drops "."
    // and ".." from it, so it stays inside that section's folder.
    if (holder[i] == i || !below(i, holder[i], rest)) rest.clear();
    result[i] = PlaceBelow(folder[holder[i]], rest, false);
  }
  return result;
}

bool PathBelow(const std::string& path, const std::string& base, std::string& rest) {
  return PathBelow(path, base, rest, IsWindowsPath(path) || IsWindowsPath(base));
}

bool PathBelow(const std::string& path, const std::string& base, std::string& rest, bool windows) {
  auto same = [windows](const std::string& a, const std::string& b) {
    // Windows paths compare without regard to case through LowerText; other paths compare byte for
    // byte.
    return windows ? LowerText(a) == LowerText(b) : a == b;
  };
  std::vector<std::string> p = Components(path, windows), b = Components(base, windows);
  // A trailing separator adds an empty last component; it does not make the path deeper.
  while (b.size() > 1 && b.back().empty()) b.pop_back();
  while (p.size() > 1 && p.back().empty()) p.pop_back();
  // A leading separator gives an empty first component, so "/a" is not below "a". Base "/srv/" and
  // path "/srv/www/x" compare as ["", "srv"] against ["", "srv", "www", "x"], which gives rest
  // "www" and "x" joined by the separator.
  if (p.size() < b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (!same(p[i], b[i])) return false;
  }
  rest.clear();
  for (size_t i = b.size(); i < p.size(); ++i) {
    if (!rest.empty()) rest += kPathSeparator;
    rest += p[i];
  }
  return true;
}

}  // namespace salvor
