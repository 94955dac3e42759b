// Temporary files that a backup writes in its destination directory (the single-file archive and
// the hard-disk volumes before they are renamed into place). They are named after the label,
// LABEL + ".~" + a hexadecimal number + ".TMP", and locked while their run lives, so that a later
// run of the same label recognises and removes what a killed run left there, and nothing else.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileLock.h"

namespace salvor {

// A new, empty, locked temporary file of label in dir. Throws TFileError.
struct TDestinationTemp {
  std::string name;
  TFileLock lock;
};
TDestinationTemp CreateDestinationTemp(const std::string& dir, const std::string& label);

// True when file_name (without directory) is exactly a temporary name of label.
bool IsDestinationTemp(const std::string& file_name, const std::string& label);

// Deletes every temporary file of label in dir that no live run holds; returns how many. Never
// throws: what cannot be listed or deleted stays.
int32_t RemoveLeftovers(const std::string& dir, const std::string& label);

}  // namespace salvor
