// Reference coder: whole-string input and output, no blocks, no tricks.
#include "tests/support/LzssReferenceCoder.h"

#include <vector>

namespace salvor::lzss::test {

namespace {

// N is the ring size, a power of two so & (N - 1) wraps an index, and F is the longest match,
// since a pair stores length minus 3 in four bits; kNilRef marks an empty link.
constexpr int N = 4096, F = 18, kNilRef = N;

class TReference {
 public:
  // The F - 1 bytes past the ring mirror its start, so F-byte compares never wrap; rson_ slots N +
  // 1 to N + 256 root one tree per first byte, and dad_[N] takes the writes made through empty
  // links.
  explicit TReference(bool splay)
      : splay_(splay), text_(N + F - 1, 0), lson_(N + 1), rson_(N + 257), dad_(N + 1) {}

  // The ring starts as zeros with r = N - F, as in the expander, and the F positions before r are
  // inserted so early input can match them.
  TReferenceResult Compress(const std::string& data) {
    for (int i = 0; i <= N; ++i) dad_[i] = kNilRef;
    for (int i = N + 1; i <= N + 256; ++i) rson_[i] = kNilRef;
    std::string out;
    size_t next = 0;
    auto get = [&](int& c) {
      if (next >= data.size()) return false;
      c = static_cast<uint8_t>(data[next++]);
      return true;
    };
    // One flag byte, then up to eight items of one or two bytes; bit k is set when item k is a
    // literal.
    uint8_t code[17] = {0};
    int code_ptr = 1, mask = 1, s = 0, r = N - F, len = 0, c;
    for (len = 0; len < F && get(c); ++len) text_[r + len] = static_cast<uint8_t>(c);
    if (len == 0) return {out, deep_};
    for (int i = 1; i <= F; ++i) Insert(r - i);
    Insert(r);
    do {
      if (match_length_ > len) match_length_ = len;
      // A pair takes two bytes, so matches of 2 or fewer go out as one literal.
      if (match_length_ <= 2) {
        match_length_ = 1;
        code[0] |= mask;
        code[code_ptr++] = text_[r];
      } else {
        // Position 0x123 with length 5 gives 0x23 then 0x12: the high position nibble 1, then 5 -
        // 3.
        code[code_ptr++] = static_cast<uint8_t>(match_position_);
        code[code_ptr++] =
            static_cast<uint8_t>(((match_position_ >> 8) << 4) | (match_length_ - 3));
      }
      // mask walks from 1 to 128; after the eighth item it becomes 0 and the group is written.
      if ((mask = (mask << 1) & 0xFF) == 0) {
        out.append(reinterpret_cast<char*>(code), code_ptr);
        code[0] = 0;
        code_ptr = mask = 1;
      }
      const int last = match_length_;
      int i;
      // Each new byte drops the oldest position s from the tree before its byte is overwritten,
      // then inserts r.
      for (i = 0; i < last && get(c); ++i) {
        Remove(s);
        text_[s] = static_cast<uint8_t>(c);
        if (s < F - 1) text_[s + N] = static_cast<uint8_t>(c);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        Insert(r);
      }
      // At end of input the window keeps sliding over the item's positions, len shrinks, and r is
      // inserted only while bytes remain.
      while (i++ < last) {
        Remove(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len) Insert(r);
      }
    } while (len > 0);
    out.append(reinterpret_cast<char*>(code), code_ptr);
    return {out, deep_};
  }

 private:
  // Walks down from root N + 1 + first byte, comparing F bytes at each node; the longest prefix
  // seen sets the match, and a full F-byte match puts r in p's place.
  void Insert(int r) {
    int cmp = 1, i = 0;
    int p = N + 1 + text_[r];
    rson_[r] = lson_[r] = kNilRef;
    match_length_ = 0;
    depth_ = 0;
    for (;;) {
      ++depth_;
      if (cmp >= 0) {
        if (rson_[p] != kNilRef) {
          p = rson_[p];
        } else {
          rson_[p] = r;
          dad_[r] = p;
          break;
        }
      } else {
        if (lson_[p] != kNilRef) {
          p = lson_[p];
        } else {
          lson_[p] = r;
          dad_[r] = p;
          break;
        }
      }
      for (i = 1; i < F; ++i) {
        if ((cmp = text_[r + i] - text_[p + i]) != 0) break;
      }
      if (i > match_length_) {
        match_position_ = p;
        if ((match_length_ = i) >= F) {
          dad_[r] = dad_[p];
          lson_[r] = lson_[p];
          rson_[r] = rson_[p];
          dad_[lson_[p]] = r;
          dad_[rson_[p]] = r;
          if (rson_[dad_[p]] == p) {
            rson_[dad_[p]] = r;
          } else {
            lson_[dad_[p]] = r;
          }
          dad_[p] = kNilRef;
          break;
        }
      }
    }
    // A search of 30 or more levels is counted and, with splay on, lifts r.
    if (depth_ >= 30) {
      ++deep_;
      if (splay_) Splay(r);
    }
  }

  // p above kNilRef means r hangs from a root; g above kNilRef means p does, so one rotation makes
  // r the root's right child and ends the climb.
  void Splay(int r) {
    for (;;) {
      const int p = dad_[r];
      if (p > kNilRef) return;
      const int g = dad_[p];
      if (g > kNilRef) {
        int x;
        if (r == lson_[p]) {
          x = rson_[r];
          lson_[p] = x;
          rson_[r] = p;
        } else {
          x = lson_[r];
          rson_[p] = x;
          lson_[r] = p;
        }
        rson_[g] = r;
        dad_[x] = p;
        dad_[p] = r;
        dad_[r] = g;
        return;
      }
      // Otherwise a double rotation lifts r two levels and relinks it under gg.
      const int gg = dad_[g];
      const bool rl = r == lson_[p], pl = p == lson_[g];
      if (rl && pl) {
        int a = rson_[p];
        lson_[g] = a;
        dad_[a] = g;
        int b = rson_[r];
        lson_[p] = b;
        dad_[b] = p;
        rson_[p] = g;
        rson_[r] = p;
        dad_[g] = p;
        dad_[p] = r;
      } else if (!rl && !pl) {
        int a = lson_[p];
        rson_[g] = a;
        dad_[a] = g;
        int b = lson_[r];
        rson_[p] = b;
        dad_[b] = p;
        lson_[p] = g;
        lson_[r] = p;
        dad_[g] = p;
        dad_[p] = r;
      } else if (rl) {
        int a = lson_[r];
        rson_[g] = a;
        dad_[a] = g;
        int b = rson_[r];
        lson_[p] = b;
        dad_[b] = p;
        lson_[r] = g;
        rson_[r] = p;
        dad_[p] = r;
        dad_[g] = r;
      } else {
        int a = rson_[r];
        lson_[g] = a;
        dad_[a] = g;
        int b = lson_[r];
        rson_[p] = b;
        dad_[b] = p;
        rson_[r] = g;
        lson_[r] = p;
        dad_[p] = r;
        dad_[g] = r;
      }
      if (gg > kNilRef) {
        rson_[gg] = r;
      } else if (lson_[gg] == g) {
        lson_[gg] = r;
      } else {
        rson_[gg] = r;
      }
      dad_[r] = gg;
    }
  }

  // A node with two children is replaced by its predecessor, the rightmost node of its left
  // subtree.
  void Remove(int p) {
    // A position not in the tree has no parent and is left alone.
    if (dad_[p] == kNilRef) return;
    int q;
    if (rson_[p] == kNilRef) {
      q = lson_[p];
    } else if (lson_[p] == kNilRef) {
      q = rson_[p];
    } else {
      q = lson_[p];
      if (rson_[q] != kNilRef) {
        do {
          q = rson_[q];
        } while (rson_[q] != kNilRef);
        rson_[dad_[q]] = lson_[q];
        dad_[lson_[q]] = dad_[q];
        lson_[q] = lson_[p];
        dad_[lson_[p]] = q;
      }
      rson_[q] = rson_[p];
      dad_[rson_[p]] = q;
    }
    dad_[q] = dad_[p];
    if (rson_[dad_[p]] == p) {
      rson_[dad_[p]] = q;
    } else {
      lson_[dad_[p]] = q;
    }
    dad_[p] = kNilRef;
  }

  bool splay_;
  std::vector<uint8_t> text_;
  std::vector<int> lson_, rson_, dad_;
  int match_position_ = 0, match_length_ = 0, depth_ = 0;
  uint64_t deep_ = 0;
};

}  // namespace

TReferenceResult ReferenceCompress(const std::string& data, bool splay) {
  return TReference(splay).Compress(data);
}

std::string ReferenceExpand(const std::string& stream) {
  std::vector<uint8_t> text(N, 0);
  std::string out;
  size_t next = 0;
  auto get = [&](int& c) {
    if (next >= stream.size()) return false;
    c = static_cast<uint8_t>(stream[next++]);
    return true;
  };
  int r = N - F, c, d;
  unsigned flags = 0;
  for (;;) {
    // Setting 0xFF00 over each flag byte clears bit 8 after eight shifts, and the next flag byte
    // is read then.
    if (((flags >>= 1) & 256) == 0) {
      if (!get(c)) break;
      flags = c | 0xFF00;
    }
    if (!get(c)) break;
    if (flags & 1) {
      out += static_cast<char>(c);
      text[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (N - 1);
    } else {
      if (!get(d)) break;
      // Bytes 0x23 0x12 give position 0x123 and count 5; the byte-wise copy lets a match overlap
      // what it writes.
      const int position = c | ((d & 0xF0) << 4);
      const int count = (d & 0x0F) + 3;
      for (int k = 0; k < count; ++k) {
        const uint8_t b = text[(position + k) & (N - 1)];
        out += static_cast<char>(b);
        text[r] = b;
        r = (r + 1) & (N - 1);
      }
    }
  }
  return out;
}

}  // namespace salvor::lzss::test
