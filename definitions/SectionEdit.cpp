// Editing section definitions.
#include "definitions/SectionEdit.h"

#include <algorithm>

#include "definitions/TMyBackup.h"
#include "definitions/TSecDefinitionList.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

// Pieces between ';' are checked in turn, including an empty piece after a trailing ';': ";*.txt;"
// gives "", "*.txt", "" and passes, while "" and ";;" hold no mask and get the second text.
std::string MaskTextProblem(const std::string& masks) {
  bool any = false;
  size_t start = 0;
  // Using <= lets an empty text or a trailing ';' yield one last empty piece; start then becomes
  // size + 1 and the loop ends.
  while (start <= masks.size()) {
    const size_t end = std::min(masks.find(';', start), masks.size());
    const std::string mask = masks.substr(start, end - start);
    if (mask.find_first_of("/\\") != std::string::npos)
      return Fill(Tr("SectionEdit", "Uma máscara não pode conter separadores de directório: %1"),
                  mask);
    if (!mask.empty()) any = true;
    start = end + 1;
  }
  return any ? std::string()
             : Tr("SectionEdit", "Indique pelo menos uma máscara (por exemplo *.*).");
}

std::string MakeReference(int32_t n, const std::string& rest) {
  // MakeReference(2, "/Modelos/2024") gives "*2*Modelos/2024"; an empty rest or one of separators
  // only gives "*1*".
  const size_t first = rest.find_first_not_of("/\\");
  return "*" + IntToText(n) + "*" + (first == std::string::npos ? "" : rest.substr(first));
}

bool SplitReference(const std::string& path, int32_t& n, std::string& rest) {
  // The shortest reference is a star, one digit and a star, so fewer than three characters can
  // never be one.
  if (path.size() < 3 || path[0] != '*') return false;
  const size_t star = path.find('*', 1);
  if (star == std::string::npos || star == 1) return false;
  int64_t value = 0;
  for (size_t i = 1; i < star; ++i) {
    // The bound is checked before each digit, so the number stops near ten million and the cast to
    // int32_t cannot overflow.
    if (path[i] < '0' || path[i] > '9' || value > 1000000) return false;
    value = value * 10 + (path[i] - '0');
  }
  n = static_cast<int32_t>(value);
  rest = path.substr(star + 1);
  return true;
}

bool RemoveDefinition(TSecDefinitionList& definitions, int32_t index, std::string& problem) {
  const int32_t count = definitions.Count();
  if (index < 0 || index >= count) return false;
  // The whole list is checked before anything changes, so a refusal leaves it untouched;
  // references are 1-based, hence n == index + 1.
  for (int32_t i = 0; i < count; ++i) {
    TSecDefinition d;
    definitions.Get(i, d);
    int32_t n = 0;
    std::string rest;
    if (i != index && SplitReference(d.Path, n, rest) && n == index + 1) {
      problem =
          Fill(Tr("SectionEdit", "A secção %1 refere-se a esta; altere-a ou remova-a primeiro."),
               IntToText(i + 1));
      return false;
    }
  }
  definitions.Remove(index);
  for (int32_t i = 0; i < definitions.Count(); ++i) {
    TSecDefinition d;
    definitions.Get(i, d);
    int32_t n = 0;
    std::string rest;
    // After removal every reference to a later definition moves down one: removing index 1 turns
    // "*3*x" into "*2*x" and leaves "*1*y".
    if (SplitReference(d.Path, n, rest) && n > index + 1) {
      d.Path = "*" + IntToText(n - 1) + "*" + rest;
      definitions.Set(i, d);
    }
  }
  return true;
}

std::string ResolvedPath(const TSecDefinitionList& list, const std::string& start) {
  std::string path = start;
  std::string tail;
  // Each step prepends a separator and the rest to tail and follows the number: with {"/a",
  // "*1*x"}, "*2*y" gives tail "/y", then "/x/y", then "/a/x/y". After 51 steps the chain counts
  // as a cycle and "" is returned.
  for (int depth = 0; depth <= 50; ++depth) {
    int32_t n = 0;
    std::string rest;
    if (!SplitReference(path, n, rest)) return path + tail;
    // A number of 0 or beyond the list cannot be resolved.
    if (n < 1 || n > list.Count()) return {};
    tail = std::string(1, kPathSeparator) + rest + tail;
    TSecDefinition target;
    list.Get(n - 1, target);
    path = target.Path;
  }
  return {};
}

std::vector<int32_t> DefinitionOfSections(const TMyBackup& definition) {
  // Each definition's resolved path names its defined section; a derived section belongs to the
  // definition of the defined section it was found below.
  std::vector<std::string> full(static_cast<size_t>(definition.Definitions.Count()));
  for (int32_t d = 0; d < definition.Definitions.Count(); ++d) {
    TSecDefinition record;
    definition.Definitions.Get(d, record);
    full[d] = ResolvedPath(definition.Definitions, record.Path);
    // A section's path loses one trailing separator (SetPath).
    if (!full[d].empty() && full[d].back() == kPathSeparator) full[d].pop_back();
  }
  std::vector<int32_t> owners;
  int32_t current = -1;
  for (int32_t i = 0; i < definition.SectionCount(); ++i) {
    const TBackupSection& section = *definition.Section(i);
    // A section of Kind 0 starts a new owner, the first definition whose resolved path equals its
    // path or -1; each other section keeps the owner of the last Kind 0 section before it.
    if (section.Kind == 0) {
      current = -1;
      for (int32_t d = 0; d < static_cast<int32_t>(full.size()); ++d) {
        if (!full[d].empty() && full[d] == section.Path) {
          current = d;
          break;
        }
      }
    }
    owners.push_back(current);
  }
  return owners;
}

std::string DefinitionSummary(const TMyBackup& definition, int32_t index) {
  TSecDefinition record;
  definition.Definitions.Get(index, record);
  std::string path = ResolvedPath(definition.Definitions, record.Path);
  if (path.empty()) path = record.Path;  // unresolvable: as written
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  const size_t slash = path.rfind(kPathSeparator);
  std::string name = slash == std::string::npos || slash + 1 == path.size() ? path
                                                                              : path.substr(slash + 1);

  // Each built section owned by index counts as one line, and its files add to the file count.
  const std::vector<int32_t> owners = DefinitionOfSections(definition);
  int64_t lines = 0, files = 0;
  for (size_t i = 0; i < owners.size(); ++i) {
    if (owners[i] != index) continue;
    ++lines;
    files += definition.Section(static_cast<int32_t>(i))->FileCount;
  }
  const std::string line_count =
      CountText(lines, Tr("SectionEdit", "linha"), Tr("SectionEdit", "linhas"));
  const std::string file_count =
      CountText(files, Tr("SectionEdit", "ficheiro"), Tr("SectionEdit", "ficheiros"));
  // A Recurse of -1 picks the text that adds ", com subpastas".
  return Fill(record.Recurse == -1 ? Tr("SectionEdit", "%1, com subpastas: %2, %3")
                                   : Tr("SectionEdit", "%1: %2, %3"),
              name, line_count, file_count);
}

}  // namespace salvor
