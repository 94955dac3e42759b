/*
 * Keeps, for one run, the first stored entry of each contents, keyed on digest and length
 * together, so equal digests of different lengths never match.
 */
#include "backup/SharedContents.h"

namespace salvor {

const TSharedContents::TEarlier* TSharedContents::Find(const TDigest& content,
                                                        int64_t length) const {
  const auto found = entries_.find(TKey{content, length});
  // The pointer aims into the map; unordered_map keeps it valid across later Remember calls, since
  // nothing here erases entries.
  return found == entries_.end() ? nullptr : &found->second;
}

void TSharedContents::Remember(const TDigest& content, int64_t length, const TEarlier& entry) {
  entries_.emplace(TKey{content, length}, entry);
}

}  // namespace salvor
