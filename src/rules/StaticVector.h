#pragma once
// A fixed-capacity vector held by value: the rule book's lists (candidates, captures, opponent
// positions) are tiny and bounded, and whole games are simulated by the thousand per second, so
// they never touch the heap.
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
    for (std::size_t i = 0; i < size_; ++i) storage_.items[i] = other.storage_.items[i];
  }
  StaticVector& operator=(const StaticVector& other) {
    size_ = other.size_;
    for (std::size_t i = 0; i < size_; ++i) storage_.items[i] = other.storage_.items[i];
    return *this;
  }

  void push_back(const T& value) {
    assert(size_ < Capacity);
    storage_.items[size_++] = value;
  }
  void clear() { size_ = 0; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }

  T& operator[](std::size_t i) { return storage_.items[i]; }
  const T& operator[](std::size_t i) const { return storage_.items[i]; }
  T& front() { return storage_.items[0]; }
  const T& front() const { return storage_.items[0]; }

  T* begin() { return storage_.items; }
  T* end() { return storage_.items + size_; }
  const T* begin() const { return storage_.items; }
  const T* end() const { return storage_.items + size_; }
  T* data() { return storage_.items; }
  const T* data() const { return storage_.items; }

  // Stable insertion sort: the lists are a handful of entries long.
  template <typename Less>
  void stable_sort(Less less) {
    for (std::size_t i = 1; i < size_; ++i) {
      const T item = storage_.items[i];
      std::size_t j = i;
      for (; j > 0 && less(item, storage_.items[j - 1]); --j) storage_.items[j] = storage_.items[j - 1];
      storage_.items[j] = item;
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
      if (!(a.storage_.items[i] == b.storage_.items[i])) return false;
    return true;
  }

 private:
  // Left uninitialised, even for element types with default member values: only [0, size_) is
  // ever read, and results holding such lists are made on every simulated turn.
  union Storage {
    Storage() {}
    T items[Capacity];
  };
  Storage storage_;
  std::size_t size_ = 0;
};

}  // namespace ludo::rules
