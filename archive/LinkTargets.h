// What a list or the browser shows of a full-format archive's links: per entry its target, read
// from the entries that lie in the stream given (a first volume holds the ones it holds). A
// symbolic link shows its target as stored; a hard link the path (section directory and name) of
// the earlier file it shares. An entry that cannot be read or does not check has none.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "definitions/TMyBackup.h"
#include "archive/TArchiveReader.h"

namespace salvor {

class TLinkTargets {
 public:
  TLinkTargets() = default;
  // Reads the link entries of catalogue (of an archive of the version) from stream; never
  // throws for what the stream holds.
  TLinkTargets(TArchiveReader& stream, const TMyBackup& catalogue, int32_t version);
  // The target of file f of section s (0-based); nullptr for an entry that is no link, or whose
  // target could not be read.
  const std::string* Of(int32_t s, int32_t f) const;
  bool Empty() const { return targets_.empty(); }

 private:
  static uint64_t Key(int32_t s, int32_t f) {
    return static_cast<uint64_t>(static_cast<uint32_t>(s)) << 32 | static_cast<uint32_t>(f);
  }
  std::unordered_map<uint64_t, std::string> targets_;
};

}  // namespace salvor
