// The stored bytes of a kept set's entry, copied into the set being written: a version that holds
// every file's contents itself (FullEvery) is made from what the kept sets hold, without reading
// the files again or compressing them anew. A frame made with its set's dictionary is the one
// exception: it is expanded and compressed again for the new set (with the new set's dictionary
// when the file is small, as any small file).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "archive/CatalogueReader.h"
#include "archive/TArchiveReader.h"
#include "archive/TEntryReader.h"
#include "archive/TStoredCopy.h"
#include "backup/ContentBase.h"
#include "backup/FileCompressor.h"

namespace salvor {

class TEntryCopier {
 public:
  // base: where the kept sets lie; settings: how the new set compresses (both outlive the copier).
  TEntryCopier(const TContentBase& base, const TZstdSettings& settings);
  ~TEntryCopier();
  TEntryCopier(const TEntryCopier&) = delete;
  TEntryCopier& operator=(const TEntryCopier&) = delete;

  // Copies the entry that holds where's bytes into out; returns the new entry's Compressed byte
  // (raw, a zstd frame or one with the new set's dictionary). name: the file, for the errors.
  // Throws TSalvorError naming the kept set when its entry cannot be read.
  uint8_t Copy(const TBaseContent& where, const std::string& name, TStoredCopy& out);

 private:
  struct TOpened {
    std::unique_ptr<TArchiveReader> stream;
    TArchiveHeader header;
    std::unique_ptr<TEntryReader> entries;
  };
  TOpened& Open(int32_t set);
  // The bytes of a file compressed as the new set compresses a file of its length.
  uint8_t Compress(const std::string& bytes, TStoredCopy& out);

  const TContentBase& base_;
  const TZstdSettings& settings_;
  std::map<int32_t, std::unique_ptr<TOpened>> opened_;
  std::unique_ptr<TZstdCompressor> zstd_;
};

}  // namespace salvor
