// The encoder: every input byte enters the ring and its string enters the trees; at each unit the
// longest match found (3 bytes or more) becomes a pair, anything shorter a literal.
#include "compression/TLzssCodec.h"

namespace salvor::lzss {

void TLzssCodec::Compress() {
  RequireAllocated();
  uint8_t* const ring = work_->encoder.ring;
  TLzssTree& tree = tree_;
  tree.Bind(ring, &work_->encoder.links);
  tree.TreeReset();
  units_[0] = 0;
  unit_next_ = 1;
  unit_mask_ = 1;

  uint32_t s = 0;               // oldest ring position, the next to be overwritten
  uint32_t r = kStartPosition;  // the position being coded
  uint32_t len = 0;             // bytes of look-ahead held at r
  uint8_t c;
  while (len < kMaxMatch && ReadByte(c)) ring[r + len++] = c;  // r + 17 < 4096: no mirror
  if (len == 0) {
    write_(output_.get(), output_count_);
    output_count_ = 0;
    return;
  }
  for (uint32_t i = 1; i <= kMaxMatch; ++i) tree.TreeInsert<false>(r - i);
  tree.TreeInsert<true>(r);

  // One input byte in: the oldest string leaves the trees, the byte overwrites it (and its mirror
  // copy past the ring's end), and the string at the new position enters.
  auto shift_in = [&](uint8_t byte) __attribute__((always_inline)) {
    tree.TreeRemove(s);
    ring[s] = byte;
    if (s < kMirrorBytes) ring[s + kRingSize] = byte;
    s = (s + 1) & kRingMask;
    r = (r + 1) & kRingMask;
  };

  // The input block is read through locals: the ring's byte stores would otherwise make the
  // compiler reload the members after each one.
  const uint8_t* in = input_.get() + input_index_;
  const uint8_t* in_end = input_.get() + input_count_;
  auto read_byte = [&](uint8_t & byte) __attribute__((always_inline)) {
    if (__builtin_expect(in >= in_end, 0)) {
      input_index_ = static_cast<int32_t>(in - input_.get());
      if (!Refill()) return false;
      in = input_.get();
      in_end = in + input_count_;
    }
    byte = *in++;
    return true;
  };

  uint32_t unit_next = 1, unit_mask = 1;
  do {
    // The unit for the string at r, written without branches: a pair when the match (cut to
    // the look-ahead) is longer than 2 bytes, else a literal.
    uint32_t match_length = static_cast<uint32_t>(tree.MatchLength);
    if (match_length > len) match_length = len;
    const bool pair = match_length > kThreshold;
    const uint32_t position = static_cast<uint32_t>(tree.MatchPosition);
    units_[unit_next] = pair ? static_cast<uint8_t>(position) : ring[r];
    units_[unit_next + 1] = static_cast<uint8_t>(((position >> 8) << 4) | (match_length - 3));
    unit_next += 1 + pair;
    units_[0] |= static_cast<uint8_t>(pair ? 0 : unit_mask);
    match_length = pair ? match_length : 1;
    tree.MatchLength = static_cast<int32_t>(match_length);
    unit_mask <<= 1;
    if (unit_mask == 0x100) {
      unit_next_ = unit_next;
      WriteUnits();
      units_[0] = 0;
      unit_next = 1;
      unit_mask = 1;
    }
    const uint32_t last = match_length;
    last_match_length_ = static_cast<int32_t>(last);
    // Strings inside the match only have to enter the trees; the last one's match is the next
    // unit's.
    uint32_t i = 0;
    for (; i + 1 < last; ++i) {
      if (!read_byte(c)) goto end_of_input;
      shift_in(c);
      tree.TreeInsert<false>(r);
    }
    if (!read_byte(c)) goto end_of_input;
    shift_in(c);
    tree.TreeInsert<true>(r);
    continue;
  end_of_input:
    // The look-ahead shrinks instead.
    while (i < last) {
      ++i;
      tree.TreeRemove(s);
      s = (s + 1) & kRingMask;
      r = (r + 1) & kRingMask;
      if (--len != 0) tree.TreeInsert<true>(r);
    }
  } while (len > 0);
  input_index_ = static_cast<int32_t>(in - input_.get());
  unit_next_ = unit_next;
  unit_mask_ = unit_mask & 0xFF;

  WriteUnits();  // the last group, even when it holds no unit
  write_(output_.get(), output_count_);
  output_count_ = 0;
}

}  // namespace salvor::lzss
