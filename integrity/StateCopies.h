// The copies of a diskette set's check file and recovery file kept in the user's state folder
// ($XDG_STATE_HOME/salvor, or ~/.local/state/salvor): BASE-TAG.ZPC and BASE-TAG.ZPR, where BASE
// is the first volume's name without ".ZPV" and TAG the set's IdentityTag. Every diskette set of
// one label has copies of its own there, found by the identity read from its first diskette;
// the newest kStateCopiesKept of a label are kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "integrity/ArchiveIdentity.h"

namespace salvor {

constexpr int32_t kStateCopiesKept = 8;

// The first volume's name without its directory and without ".ZPV" (any case).
std::string SetBaseName(const std::string& first_volume);

std::string StateFolder();

// BASE-TAG.EXT in the state folder; extension is "ZPC" or "ZPR".
std::string StateCopyName(const std::string& first_volume, const TArchiveIdentity& identity,
                          std::string_view extension);
// BASE.EXT in the state folder: where copies were kept before they were named by identity. Read
// (once its identity matches), never written.
std::string UntaggedStateCopyName(const std::string& first_volume, std::string_view extension);

// The tagged copies with extension of first_volume's base in the state folder (full names, in
// name order); none when the folder cannot be listed.
std::vector<std::string> StateCopiesOf(const std::string& first_volume,
                                       std::string_view extension);

// Deletes the tagged copies with extension of first_volume's base beyond the newest
// kStateCopiesKept (by last write; just_written, the copy a run has just made, first of all).
// Never throws: what cannot be listed or deleted stays.
void PruneStateCopies(const std::string& first_volume, std::string_view extension,
                      const std::string& just_written);

}  // namespace salvor
