#pragma once
// A fixed-capacity vector held by value: the rule book's lists (candidates, captures, opponent
// positions) are tiny and bounded, and whole games are simulated by the thousand per second, so
// they never touch the heap.
#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace ludo::rules {

template <typename T, std::size_t Capacity>
class StaticVector {
  static_assert(std::is_trivially_copyable_v<T>, "holds plain values only");

 public:
  StaticVector() = default;
  StaticVector(std::initializer_list<T> values) {
    for (const T& v : values) push_back(v);
  }
  // Copies touch the used entries only; the rest of the storage is never read.
  StaticVector(const StaticVector& other) : size_(other.size_) {
    for (std::size_t i = 0; i < size_; ++i) items_[i] = other.items_[i];
  }
  StaticVector& operator=(const StaticVector& other) {
    size_ = other.size_;
    for (std::size_t i = 0; i < size_; ++i) items_[i] = other.items_[i];
    return *this;
  }

  void push_back(const T& value) {
    assert(size_ < Capacity);
    items_[size_++] = value;
  }
  void clear() { size_ = 0; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }

  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& front() { return items_[0]; }
  const T& front() const { return items_[0]; }

  T* begin() { return items_.data(); }
  T* end() { return items_.data() + size_; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }

  // Stable insertion sort: the lists are a handful of entries long.
  template <typename Less>
  void stable_sort(Less less) {
    for (std::size_t i = 1; i < size_; ++i) {
      const T item = items_[i];
      std::size_t j = i;
      for (; j > 0 && less(item, items_[j - 1]); --j) items_[j] = items_[j - 1];
      items_[j] = item;
    }
  }

  bool contains(const T& value) const {
    for (const T& v : *this)
      if (v == value) return true;
    return false;
  }

  friend bool operator==(const StaticVector& a, const StaticVector& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
      if (!(a.items_[i] == b.items_[i])) return false;
    return true;
  }

 private:
  std::array<T, Capacity> items_;  // left uninitialised: only [0, size_) is ever read
  std::size_t size_ = 0;
};

}  // namespace ludo::rules
