// A list that costs one pointer while it is empty: the model's sections hold several lists that
// are empty in most catalogues (the masks and files of a section without files), and a catalogue
// may hold millions of sections. It reads like the std::vector it wraps.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace salvor {

template <typename T>
class TCompactList {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;
  using size_type = typename std::vector<T>::size_type;

  TCompactList() = default;
  TCompactList(std::vector<T> items) { *this = std::move(items); }  // NOLINT: reads as a vector
  TCompactList(const TCompactList& other)
      : items_(other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr) {}
  TCompactList(TCompactList&&) noexcept = default;
  TCompactList& operator=(const TCompactList& other) {
    if (this != &other) {
      items_ = other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr;
    }
    return *this;
  }
  TCompactList& operator=(TCompactList&&) noexcept = default;
  TCompactList& operator=(std::vector<T> items) {
    if (items.empty()) {
      items_.reset();
    } else {
      items_ = std::make_unique<std::vector<T>>(std::move(items));
    }
    return *this;
  }

  operator const std::vector<T>&() const { return Items(); }  // NOLINT: reads as a vector
  const std::vector<T>& Items() const { return items_ ? *items_ : Empty(); }
  // The vector itself, made when the list is empty.
  std::vector<T>& MutableItems() {
    if (!items_) items_ = std::make_unique<std::vector<T>>();
    return *items_;
  }

  size_type size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return !items_ || items_->empty(); }
  const_iterator begin() const { return Items().begin(); }
  const_iterator end() const { return Items().end(); }
  iterator begin() { return items_ ? items_->begin() : iterator(); }
  iterator end() { return items_ ? items_->end() : iterator(); }
  const T& operator[](size_type i) const { return (*items_)[i]; }
  T& operator[](size_type i) { return (*items_)[i]; }
  const T& front() const { return items_->front(); }
  const T& back() const { return items_->back(); }
  T& back() { return items_->back(); }
  void push_back(const T& item) { MutableItems().push_back(item); }
  void push_back(T&& item) { MutableItems().push_back(std::move(item)); }
  template <typename... A>
  T& emplace_back(A&&... args) {
    return MutableItems().emplace_back(std::forward<A>(args)...);
  }
  void clear() { items_.reset(); }

  friend bool operator==(const TCompactList& a, const TCompactList& b) {
    return a.Items() == b.Items();
  }
  friend bool operator==(const TCompactList& a, const std::vector<T>& b) { return a.Items() == b; }

 private:
  static const std::vector<T>& Empty() {
    static const std::vector<T> empty;
    return empty;
  }
  std::unique_ptr<std::vector<T>> items_;
};

}  // namespace salvor
