// The sections of a definition or catalogue, held by value in chunks of fixed capacity: a section
// never moves once made (a reference taken during Build stays valid while sections are added), and
// a catalogue of millions of sections costs about the sections themselves, with no pointer and no
// allocation of its own for each. Iterating and indexing give TBackupSection pointers, as a list
// of owning pointers would.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "definitions/TBackupSection.h"

namespace salvor {

class TSectionList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TBackupSection*;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TBackupSection*;

    const_iterator() = default;
    const_iterator(const TSectionList* list, size_t index) : list_(list), index_(index) {}
    TBackupSection* operator*() const { return (*list_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.index_ == b.index_;
    }

   private:
    const TSectionList* list_ = nullptr;
    size_t index_ = 0;
  };
  using iterator = const_iterator;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }
  // The section at index (< size()).
  TBackupSection* operator[](size_t index) const {
    return &(*chunks_[index / kChunk])[index % kChunk];
  }
  TBackupSection* back() const { return (*this)[size_ - 1]; }
  // Appends a new section with the given owner.
  TBackupSection& emplace_back(TMyBackup* owner) {
    if (size_ % kChunk == 0) {
      chunks_.push_back(std::make_unique<std::vector<TBackupSection>>());
      chunks_.back()->reserve(kChunk);  // never grows past it: its sections never move
    }
    ++size_;
    return chunks_.back()->emplace_back(owner);
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static constexpr size_t kChunk = 256;
  std::vector<std::unique_ptr<std::vector<TBackupSection>>> chunks_;
  size_t size_ = 0;
};

}  // namespace salvor
