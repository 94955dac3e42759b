// The zstd dictionary of a set in the full format: trained, before the set is written, from a
// sample of its small files, so that each small file, compressed alone with it, compresses about
// as well as it would among its neighbours, and still restores alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "definitions/TFileItem.h"

namespace salvor {

class TMyBackup;

// Files of at most this many bytes are compressed with the set's dictionary.
constexpr int64_t kSmallFileBytes = 32 * 1024;
// The dictionary holds a sixty-fourth of the small files' bytes, from 16 KB to 256 KB, and is
// trained from a sample of at most 8 MB of them.
constexpr size_t kDictionaryLeast = 16 * 1024;
constexpr size_t kDictionaryMost = 256 * 1024;
constexpr size_t kDictionarySample = 8 * 1024 * 1024;
// Fewer small files than this make no dictionary: each is compressed alone.
constexpr int32_t kDictionaryMinFiles = 64;

// Trains the dictionary from files of 1..kSmallFileBytes bytes of the built definition for which
// is_content holds (given the file's directory: links are not, nor the files a version will not
// read again), taken evenly through the list up to kDictionarySample bytes;
// its size follows the small files' bytes (kDictionaryLeast .. kDictionaryMost).
// A file that cannot be read is left out of the sample (its own entry reports it). The same list
// and files give the same dictionary. Returns "" when there are too few small files or zstd
// cannot make a dictionary of them.
std::string TrainSetDictionary(const TMyBackup& definition,
                               const std::function<bool(const std::string& directory,
                                                        const TFileItem&)>& is_content);

}  // namespace salvor
