// The contents a run has stored so far in a version-105 set, by their digest and length: a later
// file with the same contents refers to the entry that holds them instead of storing them again
// (a tree holds many identical files: licence texts, copies of the same photo).
#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "integrity/Checksum.h"

namespace salvor {

class TSharedContents {
 public:
  struct TEarlier {
    int64_t data_pos = 0;     // the entry's DataPos, which a referring entry records
    int64_t stored_at = 0;    // stream offset of its stored bytes
    int64_t stored_size = 0;  // their length
    uint8_t kind = 0;         // its Compressed byte
  };

  // The entry that holds contents of this digest and length, or nullptr. A digest alone is never
  // trusted: the caller compares the stored bytes before it refers to the entry.
  const TEarlier* Find(const TDigest& content, int64_t length) const;
  // Remembers the first entry of these contents (an entry already remembered for them stays).
  void Remember(const TDigest& content, int64_t length, const TEarlier& entry);

 private:
  struct TKey {
    TDigest content;
    int64_t length;
    bool operator==(const TKey& other) const {
      return length == other.length && content == other.content;
    }
  };
  struct THash {
    size_t operator()(const TKey& key) const {
      size_t h = 0;
      std::memcpy(&h, key.content.data(), sizeof h);  // the digest is already well spread
      return h ^ static_cast<size_t>(key.length);
    }
  };
  std::unordered_map<TKey, TEarlier, THash> entries_;
};

}  // namespace salvor
