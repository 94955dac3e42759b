// What a section knows about its bytes and its own directory, held apart from it: the sum of
// its files' sizes and the directory's permission bits and time. They cost one pointer while
// nothing is known (a section without files, read from an archive that records no directory
// bits), so that a catalogue of millions of empty sections stays small.
#pragma once

#include <cstdint>
#include <memory>

namespace salvor {

struct TSectionTotals {
  int64_t total_size = 0;
  int32_t dir_mode = -1;     // -1 when not known
  int64_t dir_utc_time = 0;  // seconds since 1970 UTC
};

class TSectionTotalsBox {
 public:
  TSectionTotalsBox() = default;
  TSectionTotalsBox(const TSectionTotalsBox& other)
      : totals_(other.totals_ ? std::make_unique<TSectionTotals>(*other.totals_) : nullptr) {}
  TSectionTotalsBox(TSectionTotalsBox&&) noexcept = default;
  TSectionTotalsBox& operator=(const TSectionTotalsBox& other) {
    if (this != &other) {
      totals_ = other.totals_ ? std::make_unique<TSectionTotals>(*other.totals_) : nullptr;
    }
    return *this;
  }
  TSectionTotalsBox& operator=(TSectionTotalsBox&&) noexcept = default;

  const TSectionTotals& Get() const {
    static const TSectionTotals kNone;
    return totals_ ? *totals_ : kNone;
  }
  // Allocates on the first change.
  TSectionTotals& Edit() {
    if (!totals_) totals_ = std::make_unique<TSectionTotals>();
    return *totals_;
  }
  // Back to nothing known, freeing the box.
  void Clear() { totals_.reset(); }

 private:
  std::unique_ptr<TSectionTotals> totals_;
};

}  // namespace salvor
