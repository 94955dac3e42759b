// The encoder's match finder: 256 binary search trees over the strings of the ring, one per first
// byte, with 16-bit links so that the ring and every tree stay in the first-level cache. Each node
// is keyed on the 18 bytes that start at its ring position; a search compares the 17 bytes after
// the first with two 8-byte loads and one byte. Header-only so that the encoder's loop inlines it.
#pragma once

#include <cstdint>
#include <cstring>

#include "compression/LzssFormat.h"

namespace salvor::lzss {

// One tree node: child[0] the left link, child[1] the right link. The roots use only child[1].
struct TLzssNode {
  uint16_t child[2];
  uint16_t parent;
};

// Ring bytes reserved: the ring, its mirror of the first 17 positions and room for 8-byte loads.
constexpr uint32_t kRingBytes = kRingSize + 64;

class TLzssTree {
 public:
  // Results of the last TreeInsert<true>: the first node on the search path with the longest
  // common prefix (MatchLength 0..18). SearchDepth: levels visited by the last TreeInsert.
  int32_t MatchPosition = 0;
  int32_t MatchLength = 0;
  int32_t SearchDepth = 0;

  // ring: kRingBytes bytes; nodes: kNodeCount entries. Both outlive the tree's use.
  void Bind(uint8_t* ring, TLzssNode* nodes) {
    ring_ = ring;
    node_ = nodes;
  }

  // Empties every tree: no node has a parent, no root has a child.
  void TreeReset() {
    for (uint32_t i = 0; i <= kNil; ++i) node_[i].parent = kNil;
    for (uint32_t i = kRootBase; i < kNodeCount; ++i) node_[i].child[1] = kNil;
  }

  // Inserts ring position r into the tree of ring[r]. With kFindMatch the longest match found on
  // the way is stored in MatchPosition / MatchLength; without it only the tree changes (used
  // where the match would be discarded). A node whose 18 bytes equal r's is replaced by r.
  template <bool kFindMatch>
  void TreeInsert(uint32_t r) {
    uint8_t* const ring = ring_;
    TLzssNode* const node = node_;
    const uint64_t key1 = LoadBigEndian64(ring + r + 1);
    const uint64_t key2 = LoadBigEndian64(ring + r + 9);
    const uint32_t key3 = ring[r + 17];
    uint32_t p = kRootBase + ring[r];
    uint32_t dir = 1;  // the first step from a root goes right
    int32_t depth = 0;
    int32_t best_length = 0;
    uint32_t best_position = static_cast<uint32_t>(MatchPosition);
    node[r].child[0] = node[r].child[1] = static_cast<uint16_t>(kNil);
    for (;;) {
      ++depth;
      const uint32_t next = node[p].child[dir];
      if (next == kNil) {
        node[p].child[dir] = static_cast<uint16_t>(r);
        node[r].parent = static_cast<uint16_t>(p);
        break;
      }
      p = next;
      const uint64_t word1 = LoadBigEndian64(ring + p + 1);
      int32_t length;
      if (__builtin_expect(word1 != key1, 1)) {
        length = 1 + (__builtin_clzll(word1 ^ key1) >> 3);
        dir = key1 > word1;
      } else {
        const uint64_t word2 = LoadBigEndian64(ring + p + 9);
        if (word2 != key2) {
          length = 9 + (__builtin_clzll(word2 ^ key2) >> 3);
          dir = key2 > word2;
        } else if (ring[p + 17] != key3) {
          length = 17;
          dir = key3 > ring[p + 17];
        } else {
          // All 18 bytes equal: r takes p's place. Nothing on the path was longer.
          best_position = p;
          best_length = kMaxMatch;
          Replace(p, r);
          break;
        }
      }
      if (kFindMatch && length > best_length) {
        best_position = p;
        best_length = length;
      }
    }
    SearchDepth = depth;
    if (kFindMatch) {
      MatchPosition = static_cast<int32_t>(best_position);
      MatchLength = best_length;
    }
    if (depth >= static_cast<int32_t>(kSplayDepth)) {
      ++deep_inserts_;
      if (splay_enabled_) TreeSplay(r);
    }
  }

  // Takes ring position p out of its tree (nothing when it is in none).
  void TreeRemove(uint32_t p) {
    TLzssNode* const node = node_;
    const uint32_t parent = node[p].parent;
    if (parent == kNil) return;
    const uint32_t left = node[p].child[0];
    const uint32_t right = node[p].child[1];
    uint32_t q;
    if (right == kNil) {
      q = left;
    } else if (left == kNil) {
      q = right;
    } else {
      q = left;
      if (node[q].child[1] != kNil) {
        do {
          q = node[q].child[1];
        } while (node[q].child[1] != kNil);
        const uint32_t q_parent = node[q].parent;
        const uint32_t q_left = node[q].child[0];
        node[q_parent].child[1] = static_cast<uint16_t>(q_left);
        node[q_left].parent = static_cast<uint16_t>(q_parent);
        node[q].child[0] = static_cast<uint16_t>(left);
        node[left].parent = static_cast<uint16_t>(q);
      }
      node[q].child[1] = static_cast<uint16_t>(right);
      node[right].parent = static_cast<uint16_t>(q);
    }
    node[q].parent = static_cast<uint16_t>(parent);
    node[parent].child[node[parent].child[1] == p ? 1 : 0] = static_cast<uint16_t>(q);
    node[p].parent = static_cast<uint16_t>(kNil);
  }

  // Splays r up to just below its root, two levels at a time.
  void TreeSplay(uint32_t r);

  // Test hooks (see LzssTesting.h): splaying on or off, and the count of searches that reached
  // kSplayDepth levels since the counter was last cleared.
  bool splay_enabled_ = true;
  uint64_t deep_inserts_ = 0;

 private:
  static uint64_t LoadBigEndian64(const uint8_t* bytes) {
    uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    return __builtin_bswap64(v);
  }

  // r takes the place of p (same links, same parent); p leaves the tree.
  void Replace(uint32_t p, uint32_t r) {
    TLzssNode* const node = node_;
    const uint32_t parent = node[p].parent;
    const uint32_t left = node[p].child[0];
    const uint32_t right = node[p].child[1];
    node[r].parent = static_cast<uint16_t>(parent);
    node[r].child[0] = static_cast<uint16_t>(left);
    node[r].child[1] = static_cast<uint16_t>(right);
    node[left].parent = static_cast<uint16_t>(r);
    node[right].parent = static_cast<uint16_t>(r);
    node[parent].child[node[parent].child[1] == p ? 1 : 0] = static_cast<uint16_t>(r);
    node[p].parent = static_cast<uint16_t>(kNil);
  }

  uint8_t* ring_ = nullptr;
  TLzssNode* node_ = nullptr;
};

}  // namespace salvor::lzss
