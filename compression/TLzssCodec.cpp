// Allocation, stream reset and the block input and output of the codec.
#include "compression/TLzssCodec.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace salvor::lzss {

bool TLzssCodec::Startup() {
  // Calling Startup again after a success keeps the existing blocks and work area and still
  // returns true.
  if (Allocated()) return true;
  // Allocated into locals first: a failure leaves nothing allocated.
  auto input = std::make_unique<uint8_t[]>(kLzssBlockSize);
  auto output = std::make_unique<uint8_t[]>(kLzssBlockSize);
  auto work = std::make_unique<TLzssWorkArea>();
  input_ = std::move(input);
  output_ = std::move(output);
  work_ = std::move(work);
  return true;
}

void TLzssCodec::Shutdown() {
  input_.reset();
  output_.reset();
  work_.reset();
  // The callbacks are dropped along with the buffers. Allocated() is false afterwards, so
  // ResetStream throws until Startup runs again.
  read_ = nullptr;
  write_ = nullptr;
}

void TLzssCodec::RequireAllocated() const {
  if (!Allocated()) throw std::logic_error("LZSS codec used before LzssStartup");
}

void TLzssCodec::ResetStream(ReadBlockProc read, WriteBlockProc write) {
  RequireAllocated();
  read_ = std::move(read);
  write_ = std::move(write);
  // Both are set to the block size, so the first ReadByte finds the block used up and calls
  // Refill.
  input_index_ = input_count_ = kLzssBlockSize;
  output_count_ = 0;
  tree_.SearchDepth = tree_.MatchPosition = tree_.MatchLength = 0;
  last_match_length_ = 0;
  std::memset(static_cast<void*>(work_.get()), 0, sizeof(TLzssWorkArea));
  std::memset(units_, 0, sizeof units_);
  unit_next_ = 1;
  unit_mask_ = 1;
}

bool TLzssCodec::Refill() {
  const int32_t count = read_(input_.get());
  if (count < 0 || count > kLzssBlockSize) {
    throw std::length_error("LZSS read callback returned an invalid count");
  }
  input_count_ = count;
  // A count of zero leaves input_count_ at 0 and input_index_ unchanged, so every later ReadByte
  // calls Refill again and keeps returning false.
  if (count == 0) return false;
  input_index_ = 0;
  return true;
}

void TLzssCodec::WriteUnits() {
  const uint32_t n = unit_next_;
  // The fast copy is used only when the group ends strictly before the block's end. A group that
  // would reach the end goes byte by byte, so WriteByte hands the block to write_ exactly when it
  // fills.
  if (output_count_ + n < kLzssBlockSize) {
    std::memcpy(output_.get() + output_count_, units_, n);
    output_count_ += static_cast<int32_t>(n);
  } else {
    for (uint32_t i = 0; i < n; ++i) WriteByte(units_[i]);
  }
}

}  // namespace salvor::lzss
