// The encoder: every input byte enters the ring and its string enters the trees; at each unit the
// longest match found (3 bytes or more) becomes a pair, anything shorter a literal.
#include "compression/TLzssCodec.h"

namespace salvor::lzss {

void TLzssCodec::Compress() {
  RequireAllocated();
  uint8_t* const ring = work_->encoder.ring;
  TLzssTree& tree = tree_;
  tree.Bind(ring, work_->encoder.node);
  tree.TreeReset();
  units_[0] = 0;
  unit_next_ = 1;
  unit_mask_ = 1;

  uint32_t s = 0;                // oldest ring position, the next to be overwritten
  uint32_t r = kStartPosition;  // the position being coded
  uint32_t len = 0;              // bytes of look-ahead held at r
  uint8_t c;
  while (len < kMaxMatch && ReadByte(c)) ring[r + len++] = c;
  if (len == 0) {
    write_(output_.get(), output_count_);
    output_count_ = 0;
    return;
  }
  for (uint32_t i = 1; i <= kMaxMatch; ++i) tree.TreeInsert<false>(r - i);
  tree.TreeInsert<true>(r);

  // One input byte in: the oldest string leaves the trees, the byte overwrites it (and its mirror
  // copy past the ring's end), and the string at the new position enters.
  auto shift_in = [&](uint8_t byte) {
    tree.TreeRemove(s);
    ring[s] = byte;
    if (s < kMirrorBytes) ring[s + kRingSize] = byte;
    s = (s + 1) & kRingMask;
    r = (r + 1) & kRingMask;
  };

  do {
    uint32_t match_length = static_cast<uint32_t>(tree.MatchLength);
    if (match_length > len) match_length = len;
    if (match_length <= kThreshold) {
      match_length = 1;
      units_[0] |= static_cast<uint8_t>(unit_mask_);
      units_[unit_next_++] = ring[r];
    } else {
      const uint32_t position = static_cast<uint32_t>(tree.MatchPosition);
      units_[unit_next_++] = static_cast<uint8_t>(position);
      units_[unit_next_++] = static_cast<uint8_t>(((position >> 8) << 4) | (match_length - 3));
    }
    tree.MatchLength = static_cast<int32_t>(match_length);
    unit_mask_ = (unit_mask_ << 1) & 0xFF;
    if (unit_mask_ == 0) {
      WriteUnits();
      units_[0] = 0;
      unit_next_ = 1;
      unit_mask_ = 1;
    }
    const uint32_t last = match_length;
    last_match_length_ = static_cast<int32_t>(last);
    uint32_t i = 0;
    // Strings inside the match only have to enter the trees; the last one's match is the next
    // unit's.
    for (; i + 1 < last; ++i) {
      if (!ReadByte(c)) break;
      shift_in(c);
      tree.TreeInsert<false>(r);
    }
    if (i + 1 == last && ReadByte(c)) {
      shift_in(c);
      tree.TreeInsert<true>(r);
      ++i;
    }
    // End of input: the look-ahead shrinks instead.
    while (i < last) {
      ++i;
      tree.TreeRemove(s);
      s = (s + 1) & kRingMask;
      r = (r + 1) & kRingMask;
      if (--len != 0) tree.TreeInsert<true>(r);
    }
  } while (len > 0);

  WriteUnits();  // the last group, even when it holds no unit
  write_(output_.get(), output_count_);
  output_count_ = 0;
}

}  // namespace salvor::lzss
