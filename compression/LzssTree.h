// The encoder's match finder: 256 binary search trees over the strings of the ring, one per first
// byte, with 16-bit links so that the ring and every tree stay in the first-level cache. Each node
// is keyed on the 18 bytes that start at its ring position; as every node of a tree shares the
// first byte, a search compares the next 16 as one 128-bit big-endian number and the 18th apart.
// Inside a long repeat most strings equal one already in the trees; those take its place without
// a search when it can be shown that the search would have found it and not splayed.
// Header-only so that the encoder's loop inlines it.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "compression/LzssFormat.h"

namespace salvor::lzss {

// Takes the child links that a removal writes for the cases that do not apply. NIL's own right
// link must stay NIL: a removal walks from NIL and must stay there.
constexpr uint32_t kSink = kNodeCount;

// The links of every node (0..4095), of the NIL slot (4096), of the roots (4097..4352) and of
// the sink (4353). child[n][0] is the left link, child[n][1] the right link; a root uses only
// its right link. The NIL slot's parent and the sink take writes that nothing reads.
struct TLzssLinks {
  uint16_t child[kNodeCount + 1][2];
  uint16_t parent[kNodeCount + 1];
  // A node is known to lie less than kSplayDepth levels deep while its era equals its tree's:
  // a node takes its tree's era when it enters at that depth, and every search that reaches
  // kSplayDepth levels (the only moment nodes can sink) starts a new era for the tree.
  uint16_t era[kRingSize];
  uint16_t tree_era[256];
};

// Ring bytes reserved: the ring, its mirror of the first 17 positions and room for 8-byte loads.
constexpr uint32_t kRingBytes = kRingSize + 64;

struct TLzssTreeTestAccess;

class TLzssTree {
 public:
  // Results of the last TreeInsert<true>: the first node on the search path with the longest
  // common prefix (MatchLength 0..18). SearchDepth: levels visited by the last TreeInsert, 0
  // when it followed a repeat (see TryFollow) without a search.
  int32_t MatchPosition = 0;
  int32_t MatchLength = 0;
  int32_t SearchDepth = 0;

  // ring: kRingBytes bytes. Both outlive the tree's use.
  void Bind(uint8_t* ring, TLzssLinks* links) {
    ring_ = ring;
    child_ = links->child;
    parent_ = links->parent;
    era_ = links->era;
    tree_era_ = links->tree_era;
  }

  // Empties every tree: no node has a parent, no root has a child. The NIL slot's child links
  // are NIL and stay so.
  void TreeReset() {
    for (uint32_t i = 0; i <= kNil; ++i) parent_[i] = kNil;
    follow_for_ = kNil;
    child_[kNil][0] = child_[kNil][1] = kNil;
    for (uint32_t i = kRootBase; i < kNodeCount; ++i) child_[i][1] = kNil;
  }

  // Inserts ring position r into the tree of ring[r]. With kFindMatch the longest match found on
  // the way is stored in MatchPosition / MatchLength; without it only the tree changes (used
  // where the match would be discarded). A node whose 18 bytes equal r's is replaced by r.
  template <bool kFindMatch>
  __attribute__((always_inline)) void TreeInsert(uint32_t r) {
    const uint8_t* const ring = ring_;
    uint16_t(*const child)[2] = child_;
    const uint64_t key_high = LoadBigEndian64(ring + r + 1);
    const uint64_t key_low = LoadBigEndian64(ring + r + 9);
    const unsigned __int128 key = (static_cast<unsigned __int128>(key_high) << 64) | key_low;
    const uint32_t first = ring[r];
    const uint32_t root = kRootBase + first;
    if (follow_for_ == r && TryFollow<kFindMatch>(r, first)) return;
    follow_for_ = kNil;
    int32_t depth = 1;
    uint32_t best_length = 0;
    uint32_t best_position = static_cast<uint32_t>(MatchPosition);
    StoreChildren(r, kNil | (kNil << 16));
    uint32_t p = child[root][1];
    if (p == kNil) {
      child[root][1] = static_cast<uint16_t>(r);
      parent_[r] = static_cast<uint16_t>(root);
    } else {
      // Each step compares p while the keys and links of both its children are already being
      // loaded, so that the loads of one level overlap the comparison of the level above. The
      // choice of the child is branch-free: it is as good as random.
      uint64_t high = LoadBigEndian64(ring + p + 1);
      uint64_t low = LoadBigEndian64(ring + p + 9);
      uint32_t children = LoadChildren(p);
      for (;;) {
        const uint32_t left = children & 0xFFFF, right = children >> 16;
        uint64_t next_high = LoadBigEndian64(ring + left + 1);
        uint64_t next_low = LoadBigEndian64(ring + left + 9);
        uint32_t next_children = LoadChildren(left);
        const uint64_t right_high = LoadBigEndian64(ring + right + 1);
        const uint64_t right_low = LoadBigEndian64(ring + right + 9);
        const uint32_t right_children = LoadChildren(right);
        const unsigned __int128 theirs = (static_cast<unsigned __int128>(high) << 64) | low;
        uint32_t dir = key > theirs;
        if (__builtin_expect(key == theirs, 0)) {
          if (ring[p + 17] == ring[r + 17]) {
            // All 18 bytes equal: r takes p's place. Nothing on the path was longer.
            best_position = p;
            best_length = kMaxMatch;
            Replace(p, r);
            Follow(p, r);
            break;
          }
          dir = ring[r + 17] > ring[p + 17];
          if (kFindMatch && best_length < 17) {
            best_position = p;
            best_length = 17;
          }
        } else if (kFindMatch) {
          // The common prefix, from the first differing byte; kept when longer, all without
          // branches (which of these happens is as good as random).
          const uint64_t differ_high = high ^ key_high;
          uint64_t differ = low ^ key_low;
          uint32_t base = 9;
          MoveIf(differ_high != 0, differ_high, differ);
          MoveIf(differ_high != 0, 1, base);
          const uint32_t length = base + (static_cast<uint32_t>(__builtin_clzll(differ | 1)) >> 3);
          const bool longer = length > best_length;
          MoveIf(longer, p, best_position);
          MoveIf(longer, length, best_length);
        }
        ++depth;
        uint32_t next = left;
        SelectIf(dir, right, right_high, right_low, right_children, next, next_high, next_low,
                 next_children);
        if (next == kNil) {
          child[p][dir] = static_cast<uint16_t>(r);
          parent_[r] = static_cast<uint16_t>(p);
          break;
        }
        p = next;
        high = next_high;
        low = next_low;
        children = next_children;
      }
    }
    SearchDepth = depth;
    era_[r] = tree_era_[first];
    if (kFindMatch) {
      MatchPosition = static_cast<int32_t>(best_position);
      MatchLength = static_cast<int32_t>(best_length);
    }
    if (__builtin_expect(depth >= static_cast<int32_t>(kSplayDepth), 0)) {
      ++deep_inserts_;
      ++tree_era_[first];
      if (splay_enabled_) TreeSplay(r);
    }
  }

  // Takes ring position p out of its tree (nothing when it is in none). Past that test it has no
  // branch but for long walks to the predecessor: which case applies is as good as random.
  __attribute__((always_inline)) void TreeRemove(uint32_t p) {
    uint16_t(*const child)[2] = child_;
    uint16_t* const parent = parent_;
    const uint32_t up = parent[p];
    // Outside a tree (replaced by an equal string) p's links are stale. Such nodes come in runs,
    // where the input repeats itself, so this branch is well predicted.
    if (up == kNil) return;
    const uint32_t links = LoadChildren(p);
    const uint32_t left = links & 0xFFFF, right = links >> 16;
    const bool two = (left != kNil) & (right != kNil);
    // Two children: the rightmost node q of the left subtree replaces p. Its first step is taken
    // without a branch; most walks end there (NIL's right link is NIL, so a walk from NIL stays).
    uint32_t q = kNil;
    MoveIf(two, left, q);
    MoveIf(child[q][1] != kNil, child[q][1], q);
    while (__builtin_expect(child[q][1] != kNil, 0)) q = child[q][1];
    // Each link below is written in every case; see SetChildIf and SetParentIf.
    const bool moved = two & (q != left);  // q lies below p's left child
    const uint32_t q_parent = parent[q], q_left = child[q][0];
    SetChildIf(moved, q_parent, 1, q_left);
    SetParentIf(moved, q_left, q_parent);
    SetChildIf(moved, q, 0, left);
    SetParentIf(moved, left, q);
    SetChildIf(two, q, 1, right);
    SetParentIf(two, right, q);
    // One child or none: that child (or NIL) replaces p.
    uint32_t replacement = left ^ right ^ kNil;
    MoveIf(two, q, replacement);
    parent[replacement] = static_cast<uint16_t>(up);
    child[up][child[up][1] == p ? 1 : 0] = static_cast<uint16_t>(replacement);
    parent[p] = static_cast<uint16_t>(kNil);
  }

  // Splays r up to just below its root, two levels at a time.
  void TreeSplay(uint32_t r);


 private:
  // Reaches splay_enabled_ and deep_inserts_ from the tests (tests/support/LzssTreeSeam.h).
  friend struct TLzssTreeTestAccess;

  // Splaying on or off (always on in the program: the stream format depends on it), and the
  // count of searches that reached kSplayDepth levels since the counter was last cleared.
  bool splay_enabled_ = true;
  uint64_t deep_inserts_ = 0;

  // When condition is nonzero, replaces the four values of the left child by those of the right
  // one, without a branch.
  static void SelectIf(uint32_t condition, uint32_t index, uint64_t high, uint64_t low,
                       uint32_t children, uint32_t& out_index, uint64_t& out_high,
                       uint64_t& out_low, uint32_t& out_children) {
#if defined(__x86_64__)
    __asm__(
        "test %[c], %[c]\n\t"
        "cmovne %[i], %[oi]\n\t"
        "cmovne %[h], %[oh]\n\t"
        "cmovne %[l], %[ol]\n\t"
        "cmovne %[ch], %[och]"
        : [oi] "+r"(out_index), [oh] "+r"(out_high), [ol] "+r"(out_low), [och] "+r"(out_children)
        : [c] "r"(condition), [i] "r"(index), [h] "r"(high), [l] "r"(low), [ch] "r"(children)
        : "cc");
#else
    const uint64_t mask = 0 - static_cast<uint64_t>(condition != 0);
    out_index = static_cast<uint32_t>((index & mask) | (out_index & ~mask));
    out_high = (high & mask) | (out_high & ~mask);
    out_low = (low & mask) | (out_low & ~mask);
    out_children = static_cast<uint32_t>((children & mask) | (out_children & ~mask));
#endif
  }

  // target = value when condition holds, without a branch.
  template <typename T>
  static void MoveIf(bool condition, std::type_identity_t<T> value, T& target) {
#if defined(__x86_64__)
    __asm__("test %[c], %[c]\n\tcmovne %[v], %[t]"
            : [t] "+r"(target)
            : [c] "r"(condition), [v] "r"(value)
            : "cc");
#else
    if (condition) target = value;
#endif
  }

  // Sets the values to NIL unless condition holds, without a branch.
  static void NilUnless(bool condition, uint32_t& a, uint32_t& b) {
#if defined(__x86_64__)
    const uint32_t nil = kNil;
    __asm__("test %[c], %[c]\n\tcmove %[n], %[a]\n\tcmove %[n], %[b]"
            : [a] "+r"(a), [b] "+r"(b)
            : [c] "r"(condition), [n] "r"(nil)
            : "cc");
#else
    if (!condition) a = b = kNil;
#endif
  }
  static void NilUnless(bool condition, uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d) {
#if defined(__x86_64__)
    const uint32_t nil = kNil;
    __asm__(
        "test %[c], %[c]\n\tcmove %[n], %[a]\n\tcmove %[n], %[b]\n\t"
        "cmove %[n], %[x]\n\tcmove %[n], %[d]"
        : [a] "+r"(a), [b] "+r"(b), [x] "+r"(c), [d] "+r"(d)
        : [c] "r"(condition), [n] "r"(nil)
        : "cc");
#else
    if (!condition) a = b = c = d = kNil;
#endif
  }

  // Both child links of n: left in the low half, right in the high half.
  uint32_t LoadChildren(uint32_t n) const {
    uint32_t v;
    std::memcpy(&v, child_[n], sizeof v);
    return v;
  }
  void StoreChildren(uint32_t n, uint32_t v) { std::memcpy(child_[n], &v, sizeof v); }

  static uint64_t LoadBigEndian64(const uint8_t* bytes) {
    uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    return __builtin_bswap64(v);
  }

  // child[node][side] = value when condition holds, else the write goes to the sink; parent
  // links likewise to the NIL slot. One conditional move each, so that few values stay live.
  void SetChildIf(bool condition, uint32_t node, uint32_t side, uint32_t value) {
    uint32_t target = kSink;
    MoveIf(condition, node, target);
    child_[target][side] = static_cast<uint16_t>(value);
  }
  void SetParentIf(bool condition, uint32_t node, uint32_t value) {
    uint32_t target = kNil;
    MoveIf(condition, node, target);
    parent_[target] = static_cast<uint16_t>(value);
  }

  // After r replaced p, the string at r + 1 repeats the one at p + 1 in all but its last byte.
  void Follow(uint32_t p, uint32_t r) {
    follow_node_ = (p + 1) & kRingMask;
    follow_for_ = (r + 1) & kRingMask;
  }

  // Inside a repeat, the string at r often equals the one at follow_node_ (the last byte is the
  // only one not yet compared; the ring write between the two inserts cannot reach the others,
  // as it lands past r + 17 and outside every string in the trees). When that node is still in
  // its tree at less than kSplayDepth levels, the search would end there: r takes its place
  // without one, as the only node with the longest match.
  template <bool kFindMatch>
  bool TryFollow(uint32_t r, uint32_t first) {
    const uint32_t p = follow_node_;
    if (ring_[p + 17] != ring_[r + 17] || parent_[p] == kNil || era_[p] != tree_era_[first]) {
      return false;
    }
    Replace(p, r);
    era_[r] = era_[p];
    SearchDepth = 0;
    if (kFindMatch) {
      MatchPosition = static_cast<int32_t>(p);
      MatchLength = kMaxMatch;
    }
    Follow(p, r);
    return true;
  }

  // r takes the place of p (same links, same parent); p leaves the tree.
  void Replace(uint32_t p, uint32_t r) {
    uint16_t(*const child)[2] = child_;
    uint16_t* const parent = parent_;
    const uint32_t up = parent[p];
    const uint32_t left = child[p][0];
    const uint32_t right = child[p][1];
    parent[r] = static_cast<uint16_t>(up);
    child[r][0] = static_cast<uint16_t>(left);
    child[r][1] = static_cast<uint16_t>(right);
    parent[left] = static_cast<uint16_t>(r);
    parent[right] = static_cast<uint16_t>(r);
    child[up][child[up][1] == p ? 1 : 0] = static_cast<uint16_t>(r);
    parent[p] = static_cast<uint16_t>(kNil);
  }

  // The node whose string the insert of follow_for_ may repeat (follow_for_ is NIL when none).
  uint32_t follow_node_ = 0;
  uint32_t follow_for_ = kNil;
  uint16_t* era_ = nullptr;
  uint16_t* tree_era_ = nullptr;
  uint8_t* ring_ = nullptr;
  uint16_t (*child_)[2] = nullptr;
  uint16_t* parent_ = nullptr;
};

}  // namespace salvor::lzss
