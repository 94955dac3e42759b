// The trees format_bench backs up: a copy of /usr/share/doc, a home made from a seed and 100,000
// small texts. Each is made below a root folder and described by a TTree (name, folder, count).
#pragma once

#include "bench/BenchSupport.h"

namespace salvor::bench {

// Sets tree.files (regular files and symbolic links) and tree.bytes (the regular files' sizes)
// from what is in tree.dir.
void CountTree(TTree& tree);
// root/doc, a copy of /usr/share/doc made by `cp -a` (links kept as links); no files when the
// machine has none.
TTree DocCopy(const fs::path& root);
// root/home, about 300 MB as a user's home holds them: documents (prose), photos (bytes no codec
// shrinks), programs (copies of the machine's /usr/bin and /usr/lib files, generated where it
// has too few), a git repository with ten commits (a .git-like tree of files when git is
// missing), dotfiles, two links and an empty folder. The same seed makes the same tree on one
// machine.
TTree MadeHome(const fs::path& root, unsigned seed);
// root/small: 100,000 texts of 100 B to 8 KB (most small: sizes spread evenly on a log scale),
// 100 in each of 1,000 folders three levels deep.
TTree SmallTexts(const fs::path& root, unsigned seed);
// Reads every regular file of the tree once, so that the first measured run does not pay for
// bringing it into the page cache.
void WarmUp(const TTree& tree);
// The bytes of every regular file below dir (their apparent sizes).
int64_t DirectoryBytes(const fs::path& dir);
// diff -r --no-dereference of the two trees (its output in scratch/diff.txt); on a difference
// prints FAIL for who with what diff found: links restored as regular files and entries missing
// (what the compatible format does with links to files and to folders), and other differences,
// with the first line.
bool SameTree(const fs::path& source, const fs::path& restored, const fs::path& scratch,
              const std::string& who);

}  // namespace salvor::bench
