// The splay step of the match finder: after a deep search the new node is rotated up, a
// grandparent at a time, until it hangs directly below its root.
#include "compression/LzssTree.h"

namespace salvor::lzss {

void TLzssTree::TreeSplay(uint32_t r) {
  uint16_t(*const child)[2] = child_;
  uint16_t* const up = parent_;
  auto left = [child](uint32_t n) -> uint16_t& { return child[n][0]; };
  auto right = [child](uint32_t n) -> uint16_t& { return child[n][1]; };
  auto parent = [up](uint32_t n) -> uint16_t& { return up[n]; };
  auto link = [](uint32_t n) { return static_cast<uint16_t>(n); };

  for (;;) {
    const uint32_t p = parent(r);
    if (p > kNil) return;  // r hangs below its root
    const uint32_t g = parent(p);
    if (g > kNil) {
      // p is the root's child: one rotation.
      uint32_t x;
      if (r == left(p)) {
        x = right(r);
        left(p) = link(x);
        right(r) = link(p);
      } else {
        x = left(r);
        right(p) = link(x);
        left(r) = link(p);
      }
      right(g) = link(r);
      parent(x) = link(p);
      parent(p) = link(r);
      parent(r) = link(g);
      return;
    }
    const uint32_t gg = parent(g);
    const bool r_is_left = r == left(p);
    const bool p_is_left = p == left(g);
    if (r_is_left && p_is_left) {
      const uint32_t a = right(p);
      left(g) = link(a);
      parent(a) = link(g);
      const uint32_t b = right(r);
      left(p) = link(b);
      parent(b) = link(p);
      right(p) = link(g);
      right(r) = link(p);
      parent(g) = link(p);
      parent(p) = link(r);
    } else if (!r_is_left && !p_is_left) {
      const uint32_t a = left(p);
      right(g) = link(a);
      parent(a) = link(g);
      const uint32_t b = left(r);
      right(p) = link(b);
      parent(b) = link(p);
      left(p) = link(g);
      left(r) = link(p);
      parent(g) = link(p);
      parent(p) = link(r);
    } else if (r_is_left) {  // p is the right child of g
      const uint32_t a = left(r);
      right(g) = link(a);
      parent(a) = link(g);
      const uint32_t b = right(r);
      left(p) = link(b);
      parent(b) = link(p);
      left(r) = link(g);
      right(r) = link(p);
      parent(p) = link(r);
      parent(g) = link(r);
    } else {  // r is the right child of p, p the left child of g
      const uint32_t a = right(r);
      left(g) = link(a);
      parent(a) = link(g);
      const uint32_t b = left(r);
      right(p) = link(b);
      parent(b) = link(p);
      right(r) = link(g);
      left(r) = link(p);
      parent(p) = link(r);
      parent(g) = link(r);
    }
    if (gg > kNil) {
      right(gg) = link(r);
    } else if (left(gg) == g) {
      left(gg) = link(r);
    } else {
      right(gg) = link(r);
    }
    parent(r) = link(gg);
  }
}

}  // namespace salvor::lzss
