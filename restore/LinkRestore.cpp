/*
 * Decides from path text alone whether a symbolic link's target leaves the restored tree, and
 * builds the summary line that counts such links. LinkPointsOutside joins a relative target to the
 * link's directory, normalizes it and each tree root with Lexical, and tests containment with
 * AtOrBelow. No file system call is made, so links already on disk along the path are never
 * followed.
 */
#include "restore/LinkRestore.h"

#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// The absolute path, its "." and ".." components resolved by their text.
std::string Lexical(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Looping while start equals the size reads the part after the last slash too; a trailing slash
  // yields an empty part, which is skipped. Example: "/a/./b/../c" keeps a, c and gives "/a/c";
  // ".." at the top is dropped, so "/.." gives "/".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// The byte after the root must be '/', so "/data2" is not below "/data"; a root of "/" holds every
// path.
bool AtOrBelow(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

}  // namespace

bool LinkPointsOutside(const std::string& dir, const std::string& target,
                       const std::vector<std::string>& tree) {
  const std::string resolved = Lexical(!target.empty() && target[0] == '/' ? target
                                                                          : dir + "/" + target);
  for (const std::string& root : tree) {
    // Empty roots are skipped, so they contain nothing.
    if (!root.empty() && AtOrBelow(resolved, Lexical(root))) return false;
  }
  return true;
}

std::string OutsideLinksText(int64_t count) {
  if (count <= 0) return std::string();
  return CountText(count,
                   Tr("LinkRestore", "ligação simbólica aponta para fora da árvore reposta."),
                   Tr("LinkRestore", "ligações simbólicas apontam para fora da árvore reposta."));
}

}  // namespace salvor
