// The two kinds of link entries of the full format (version 104), shared by the writer and the
// readers: a symbolic link, whose stored bytes are its target text exactly as the system gives it,
// and a hard link, whose stored bytes are the DataPos (Int64) of an earlier regular entry of the
// same archive that holds the file's contents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace salvor {

// The longest target a symbolic link entry may hold (PATH_MAX less its terminator).
constexpr int64_t kMaxLinkTarget = 4095;
// The stored bytes of a hard link entry.
constexpr int64_t kHardLinkBytes = 8;

// True for the Compressed byte of a link entry in an archive of the version (104, 105).
bool IsLinkEntry(int32_t version, uint8_t compressed);
// True for the Compressed byte of an entry holding a file's contents (0, 1, 2, 5, 6, 7).
bool IsContentEntry(uint8_t compressed);

// Why a symbolic link's target cannot be restored ("" when it can): empty, longer than
// kMaxLinkTarget, or holding a NUL byte.
std::string LinkTargetProblem(std::string_view target);

// The stored bytes of a hard link to the entry at data_pos.
std::string HardLinkBytes(int64_t data_pos);
// The DataPos that the stored bytes of a hard link name; -1 when they are not 8 bytes or name a
// negative position.
int64_t HardLinkReference(std::string_view bytes);

// What a list shows for an entry's kind: "file", "link", "hardlink".
const char* EntryKindName(int32_t version, uint8_t compressed);

}  // namespace salvor
