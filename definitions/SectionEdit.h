// Editing the section definitions of a definition: checks of what the section dialog takes,
// path references ("*N*rest"), removal that keeps the other references right, and which
// definition a built section comes from. Texts are UTF-8; no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salvor {

class TMyBackup;
class TSecDefinitionList;

// The folders that a section made in the definition editor never enters: those that only hold
// caches and deleted files.
constexpr const char* kEditorSkipDirs = ".cache;Trash;.thumbnails";

// "" when a mask text (masks separated by ";") can be stored, else why not: a mask holding a
// path separator, or a text that holds no mask at all.
std::string MaskTextProblem(const std::string& masks);

// "*" + n + "*" + rest, the rest without leading separators: rest below definition n (1-based).
std::string MakeReference(int32_t n, const std::string& rest);
// For a reference "*N*rest" sets n and rest and returns true; false for any other path.
bool SplitReference(const std::string& path, int32_t& n, std::string& rest);

// The path a definition's path resolves to, as GetFullPath gives it but without its messages;
// "" for a reference that cannot be resolved (a cycle, a number with no definition).
std::string ResolvedPath(const TSecDefinitionList& definitions, const std::string& path);

// Removes definition index (0-based) and renumbers the references to the definitions after it.
// Refuses (returns false, problem set, nothing changed) when another definition refers to it.
bool RemoveDefinition(TSecDefinitionList& definitions, int32_t index, std::string& problem);

// For every built section of a definition (after Build), the index of the section definition
// it comes from: its own for a defined section, that of the defined section whose walk made it
// for a derived one; -1 when none is known.
std::vector<int32_t> DefinitionOfSections(const TMyBackup& definition);

// What section definition index covers now (after Build), for the user: the last folder of its
// resolved path (a reference that does not resolve: as written), ", com subpastas" when it takes
// its subdirectories, then how many lines of the built sections and how many files come from
// it: "Fotografias, com subpastas: 3 linhas, 41 ficheiros".
std::string DefinitionSummary(const TMyBackup& definition, int32_t index);

}  // namespace salvor
